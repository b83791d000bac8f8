#pragma once

#include <QObject>
#include <QStringList>

class GameMenuWorkflow;

// Every request the flow sends, in order, as a short line such as
// "loginRequest(127.0.0.1,alice)" or "page(data/menus/creategame.psd)".
class FlowLog : public QObject
{
    Q_OBJECT

public:
    explicit FlowLog(GameMenuWorkflow *workflow);

    QStringList lines;
};
