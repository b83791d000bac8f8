#ifndef FUSELING_HEADLESSINTEGRATION_H
#define FUSELING_HEADLESSINTEGRATION_H

#include <QObject>
#include <QPointer>

class HeadlessClient;

// Ties one joystick to one extra local player's client, and keeps the
// registry of every extra player alive.
class HeadlessIntegration : public QObject
{
    Q_OBJECT

public:
    explicit HeadlessIntegration(QObject *parent = nullptr);
    ~HeadlessIntegration() override;

    static int count();
    static bool isHeadlessPlayer(int id);

    void initialize();

    void setClient(HeadlessClient *client);
    HeadlessClient *getClient() const;
    void setJoystick(int index);
    int getJoystick() const;
    void setGameId(int id);
    int getGameId() const;

public slots:
    void joinGame();

private:
    // The client may go first when both are deleted later.
    QPointer<HeadlessClient> client;
    int joystick = -1;
    int gameId = -1;
};

#endif
