#pragma once

#include "menu/pages/GameMenuInterface.h"

// The credits page: its scroller starts over on every visit.
class GameMenuInterfaceCredits : public GameMenuInterface
{
    Q_OBJECT

public:
    explicit GameMenuInterfaceCredits(QObject *parent);

public slots:
    void reset();
};
