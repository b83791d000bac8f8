#pragma once

#include <QObject>
#include <QString>

// A received chat line that announces its own expiry 10 s after arrival.
class GameMessage : public QObject
{
    Q_OBJECT

public:
    explicit GameMessage(const QString &text, QObject *parent = nullptr);

    const QString &text() const { return m_text; }

    static constexpr float LifetimeMs = 10000.0f;

signals:
    void expired();

private:
    QString m_text;
};
