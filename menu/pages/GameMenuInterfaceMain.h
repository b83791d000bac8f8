#pragma once

#include "menu/pages/GameMenuInterface.h"
#include "menu/pages/HostHistory.h"

class MenuPageEditableComboBoxItem;
class MenuPageTextEditItem;

// The main page: nick, server host with the recent hosts, server lights and version.
class GameMenuInterfaceMain : public GameMenuInterface
{
    Q_OBJECT

public:
    explicit GameMenuInterfaceMain(QObject *parent);

    MenuPageTextEditItem *nickEdit() const;
    MenuPageEditableComboBoxItem *hostComboBox() const;
    void updateServerLeds();
    void updateVersionLabel();
    // Into the login settings in memory, and the host into the history file.
    void storeLogin();
    void fillHostList();

private:
    HostHistory m_history;
};
