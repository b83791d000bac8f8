#pragma once

#include "menu/MenuWorkflow.h"
#include "server/protocol/GameInformation.h"

#include <QList>
#include <QMap>
#include <QString>

class GameMenuInterfaceCreate;
class GameMenuInterfaceCredits;
class GameMenuInterfaceLounge;
class GameMenuInterfaceMain;
class GameMenuInterfaceOptions;
class GameMenuInterfaceSelect;
class PlayerInfo;
class QTimer;

// The game's menu flow: turns actions on the pages into page changes and
// requests to the network client, and the client's answers into page
// changes and page updates. Owns the page controllers.
class GameMenuWorkflow : public MenuWorkflow
{
    Q_OBJECT

public:
    explicit GameMenuWorkflow(QObject *parent);
    ~GameMenuWorkflow() override;

    void sendChat(bool finished);
    // True when the login host is one of this machine's addresses.
    bool isLocalHost() const;

    GameMenuInterfaceMain *mainPage() const { return m_main; }
    GameMenuInterfaceSelect *selectPage() const { return m_select; }
    GameMenuInterfaceCreate *createPage() const { return m_create; }
    GameMenuInterfaceLounge *loungePage() const { return m_lounge; }
    GameMenuInterfaceOptions *optionsPage() const { return m_options; }
    GameMenuInterfaceCredits *creditsPage() const { return m_credits; }
    QTimer *gameListTimer() const { return m_gameListTimer; }

signals:
    void gameStartRequest(int game);
    void gameListRequest();
    void loginRequest(QString host, QString nick);
    void joinGame(int gameId);
    void leaveGameRequest();
    // Never emitted: the create page creates the game with a direct call.
    void createGameRequest(QString gameName, int levelId, int maxPlayers, int numStones, int numPowerUpBombs,
                           int numPowerUpFlames);
    void host();
    void sendMessage(QString message, bool finishedTyping, int receiver = -1);
    void mainMenuShown(bool shown);
    void updateFullscreen();

public slots:
    void actionRequest(QString page, QString action) override;
    void actionKeyPressed(QString page, QString itemName, int key);
    virtual void playerInfoMapUpdated(QMap<int, PlayerInfo *> *players);
    virtual void loginResponse(bool granted);
    virtual void serverOnline(bool online);
    virtual void createGameResponse(bool granted, int gameId, bool owner);
    virtual void gamesListUpdated(QList<GameInformation> games);
    virtual void joinGameResponse(bool success);
    void pageChanged(QString page) override;
    virtual void messageReceived(int senderId, QString message, bool typingFinished);
    virtual void showMainMenu();
    void menuVisible(bool visible) override;

public:
    void initialize() override;

private:
    // Return in the lounge's chat line sends the line as it stands at that key.
    void chatLineReturned(const QString &page, const QString &action);
    void mainAction(const QString &action);
    void selectAction(const QString &action);
    void createAction(const QString &action);
    void loungeAction(const QString &action);
    void optionsAction(const QString &page, const QString &action);
    void showPage(const QString &page);
    // The select page in multiplayer mode, else the main page.
    void showBackPage();
    void enterPage(const QString &page);

    QTimer *m_gameListTimer;
    GameMenuInterfaceCreate *m_create;
    GameMenuInterfaceLounge *m_lounge;
    GameMenuInterfaceMain *m_main;
    GameMenuInterfaceOptions *m_options;
    GameMenuInterfaceSelect *m_select;
    GameMenuInterfaceCredits *m_credits;
    bool m_singleAwaitsServer = false;
};
