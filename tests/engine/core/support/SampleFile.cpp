/*
 * Builds a set of sample values, writes them as nested chunks and walks such chunks back into a
 * SampleFile. write() closes each child chunk before the next one opens, and readChunks() calls
 * itself for a group, so nested and top-level chunks collect in the same result.
 */
#include "SampleFile.h"

#include "SearchPathGuard.h"

#include "engine/core/Chunk.h"
#include "engine/core/FileStream.h"

SampleFile SampleFile::example()
{
    SampleFile sample;
    sample.label = "abc";
    sample.points.append(Vector(1.0f, 2.0f, 3.0f));
    sample.points.append(Vector(-0.5f, 0.25f, 1e6f));
    sample.points.append(Vector(0.0f, -0.0f, 3.5e-7f));
    for (int i = 0; i < 16; ++i)
        sample.pose.m[i] = float(i) * 1.5f - 4.0f;
    return sample;
}

bool SampleFile::write(const QString &path, const char *labelText)
{
    const SampleFile sample = example();
    FileStream file;
    if (!file.open(toString(path), true))
        return false;
    Chunk root(&file, Group, "root");

    Chunk label(&root, Label, "label");
    const char padded[5] = {labelText[0], labelText[1], labelText[2], 0, 0};
    // The stored length counts the padding: "abc" becomes 5, 'a', 'b', 'c', 0, 0.
    label.writeUChar(5);
    label.write(padded, 5);
    label.finish();

    Chunk points(&root, Points, "points");
    sample.points.write(&points);
    points.writeInt(0x7777); // a field no reader of this version knows
    points.finish();

    Chunk pose(&root, Pose, "pose");
    sample.pose.write(&pose);
    pose.finish();

    // The marker ending the group's list lies inside the group, so it must precede root.finish();
    // the second one ends the file's own list.
    Chunk::writeEnd(&root);
    root.finish();
    Chunk::writeEnd(&file);
    return true;
}

void SampleFile::readChunks(Stream *parent, SampleFile &out)
{
    for (;;) {
        Chunk chunk(parent);
        if (chunk.id() == Chunk::EndId) {
            ++out.endMarkers;
            return;
        }
        if (chunk.atEnd())
            return;
        switch (chunk.id()) {
        case Group:
            readChunks(&chunk, out);
            break;
        case Label:
            out.label.read(&chunk);
            break;
        case Points:
            out.points.read(&chunk);
            break;
        case Pose:
            out.pose.read(&chunk);
            break;
        default:
            break;
        }
        // Unread bytes, such as the extra integer after the points, must be passed over before the
        // parent's position is noted.
        chunk.skipRest();
        out.ids.push_back(chunk.id());
        out.names.push_back(QByteArray(chunk.name().data(), chunk.name().length()));
        out.positionsAfter.push_back(parent->position());
        if (parent->atEnd())
            return;
    }
}
