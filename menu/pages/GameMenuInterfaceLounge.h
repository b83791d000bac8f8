#pragma once

#include "menu/pages/GameMenuInterface.h"

#include <QMap>
#include <QString>

class PlayerInfo;
class QTimer;

// The lounge of a joined game: ten player slots ranked by wins, the owner's
// mark, typing marks, the chat and the start or ready button.
class GameMenuInterfaceLounge : public GameMenuInterface
{
    Q_OBJECT

public:
    explicit GameMenuInterfaceLounge(QObject *parent);
    ~GameMenuInterfaceLounge() override;

    void clearChatLine();
    void clearChat();
    QString chatLine() const;
    void appendChatMessage(int senderId, QString text);
    void playerTyping(int senderId, bool typingFinished);
    void resetPlayerSlots();
    void setGamesListConnected(bool on);
    void restoreChatLine();
    void updatePlayers(QMap<int, PlayerInfo *> *players);
    // The timer of a shown typing mark, or null.
    QTimer *typingTimer(int slot) const { return typingTimers.value(slot); }

    static constexpr int Slots = 10;
    // How long a typing mark stays after the last notice.
    static constexpr int TypingMarkMs = 6000;

public slots:
    void gameInfoUpdated();
    void removePlayerTyping();

private:
    void clearSlot(int slot);
    void fillSlot(int slot, int rank, PlayerInfo *player, int wins);
    static void show(const QString &name, bool visible);

    QMap<int, int> slotByPlayer;
    QMap<int, QTimer *> typingTimers;
};
