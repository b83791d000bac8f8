#pragma once

#include "server/common/Constants.h"

#include <QObject>
#include <QString>

// Where every notice for the user is posted; the help bubbles queue what it passes on.
class HelpManager : public QObject
{
    Q_OBJECT

public:
    // Made on first use; never destroyed.
    static HelpManager *instance();

public slots:
    // An empty page means any page; delay is in milliseconds.
    void addMessage(const QString &page, const QString &message, Constants::HelpSeverity severity,
                    Constants::HelpLocation location, int delay);
    void addMessage(const QString &page, const QString &message, Constants::HelpSeverity severity,
                    Constants::HelpLocation location);
    void addMessage(const QString &page, const QString &message, Constants::HelpSeverity severity);

signals:
    void messageAdded(const QString &page, const QString &message, Constants::HelpSeverity severity,
                      Constants::HelpLocation location, int delay);

private:
    HelpManager() = default;
};
