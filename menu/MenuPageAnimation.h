#pragma once

#include <QObject>

// A page transition that the menu layer steps once per painted frame.
class MenuPageAnimation : public QObject
{
    Q_OBJECT

public:
    MenuPageAnimation();

    virtual void initialize();

signals:
    void stopped();

public slots:
    virtual void start() = 0;
    virtual void animate() = 0;
};
