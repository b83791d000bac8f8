#ifndef FUSELING_TESTS_KEYSLOTRECORDER_H
#define FUSELING_TESTS_KEYSLOTRECORDER_H

#include <QObject>
#include <QStringList>

// The key slots of a client, recording "press Left", "release Space" and the like.
class KeySlotRecorder : public QObject
{
    Q_OBJECT

public:
    // The name of the key in the default key map, else the code in hex.
    static QString keyName(int key);

    QStringList events;

public slots:
    void processKeyPressed(int key);
    void processKeyReleased(int key);
};

#endif
