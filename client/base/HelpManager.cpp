/*
 * Turns each posted notice into one messageAdded signal. The shorter overloads fill in a default
 * and call the next longer one, so only the five-argument form emits.
 */
#include "client/base/HelpManager.h"

HelpManager *HelpManager::instance()
{
    static HelpManager *const manager = new HelpManager;
    return manager;
}

void HelpManager::addMessage(const QString &page, const QString &message,
                             Constants::HelpSeverity severity, Constants::HelpLocation location, int delay)
{
    emit messageAdded(page, message, severity, location, delay);
}

void HelpManager::addMessage(const QString &page, const QString &message,
                             Constants::HelpSeverity severity, Constants::HelpLocation location)
{
    addMessage(page, message, severity, location, 0);
}

void HelpManager::addMessage(const QString &page, const QString &message,
                             Constants::HelpSeverity severity)
{
    // Ends up at the top right with a delay of 0.
    addMessage(page, message, severity, Constants::LocationTopRight);
}
