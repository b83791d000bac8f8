#pragma once

#include <QObject>
#include <QString>

// Posts the hints of the page being shown, or that its file could not be read.
class GameMenuHelp : public QObject
{
    Q_OBJECT

public:
    explicit GameMenuHelp(QObject *parent);

public slots:
    void pageChanged(QString page);

private:
    void post(const QString &page, const QString &text);
};
