#pragma once

#include <QObject>

// The base of the game's page controllers.
class MenuInterface : public QObject
{
    Q_OBJECT

public:
    explicit MenuInterface(QObject *parent);
};
