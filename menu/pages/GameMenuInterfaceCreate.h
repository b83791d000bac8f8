#pragma once

#include "client/base/GameSettings.h"
#include "menu/pages/GameMenuInterface.h"

#include <QStringList>

class MenuPageComboBoxItem;

// The create-game page: filled from the create-game settings of the mode
// chosen on the main page, keeps a human place free, previews the level and
// creates the game on OK.
class GameMenuInterfaceCreate : public GameMenuInterface
{
    Q_OBJECT

public:
    explicit GameMenuInterfaceCreate(QObject *parent);

    void restoreGameName();
    void fillPage();
    void setPageConnected(bool on);
    void createGame();

public slots:
    void updateCreateGamePlayerCounts();
    void updateCreateGameLevelPreview();

private:
    static GameSettings::CreateGameSettings *modeSettings();
    static MenuPageComboBoxItem *comboBox(const char *name);
    static int numberOf(const MenuPageComboBoxItem *comboBox);
    static bool isChecked(const char *name);
    void addFixedEntries();

    QStringList levelTitles;
    QStringList levelIds;
};
