#ifndef FUSELING_BOTFACTORY_H
#define FUSELING_BOTFACTORY_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class Bot;
class BotClient;

// Creates the computer players of a game the local client owns, and removes
// them again. Everything here runs in the GUI thread.
class BotFactory : public QObject
{
    Q_OBJECT

public:
    explicit BotFactory(QObject *parent = nullptr);
    ~BotFactory() override;

    void setHost(const QString &value);
    void setPort(quint16 value);
    void setGameId(int value);

    void createBots(int count);
    BotClient *createBot();
    void removeAllBots();

    QList<BotClient *> getClients() const;
    QList<Bot *> getBots() const;

    // The names of "data/server/botnicks.txt", or the built-in ones.
    static QStringList readNicknames();

public slots:
    void removeBot();

private:
    QString pickNickname(const QStringList &names);

    QString host;
    int gameId;
    QList<BotClient *> clients;
    QList<Bot *> bots;
    QStringList usedNicknames;
    quint16 port;
};

#endif
