// Workstation files: last line wins, truncation, empty lines and missing files.
#include "SrcRirivoderov/shell/WorkstationFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One pair of file contents and the expected outcome; when ok is false only the start of the error
// text is compared, with messageStart.
struct Case
{
    const char* label;
    QByteArray nameFile; // content; "<missing>" for no file
    QByteArray typeFile;
    bool ok;
    QString name;
    QString type;
    QString messageStart;
};

QString write(const QTemporaryDir& dir, const char* file, const QByteArray& content)
{
    const QString path = dir.filePath(QString::fromLatin1(file));
    // The "<missing>" marker returns the path without creating a file, so read finds no file
    // there.
    if (content == "<missing>")
        return path;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

} // namespace

TEST(WorkstationFiles, ReadsLastLinesAndStopsOnBadInput)
{
    // One character over the 30 the name is cut to.
    const QString thirtyOne = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"); // 31 characters
    const Case cases[] = {
        {"one line each", "POSTO1\n", "S\n", true, "POSTO1", "S", {}},
        {"last line wins", "PRIMEIRO\nSEGUNDO\nTERCEIRO\n", "M\nS\n", true, "TERCEIRO", "S", {}},
        {"no final newline", "POSTO2", "X", true, "POSTO2", "X", {}},
        {"windows line ends", "POSTO3\r\n", "S\r\n", true, "POSTO3", "S", {}},
        {"name cut to 30, type to 1", thirtyOne.toUtf8() + "\n", "SX\n", true, thirtyOne.left(30), "S", {}},
        {"empty file keeps empty name", "", "S\n", true, "", "S", {}},
        {"accented name", "ESCRITÓRIO\n", "S\n", true, QStringLiteral("ESCRITÓRIO"), "S", {}},
        {"empty name line", "POSTO1\n\nPOSTO2\n", "S\n", false, {}, {}, WorkstationFiles::EmptyNameLine},
        {"empty type line", "POSTO1\n", "\n", false, {}, {}, WorkstationFiles::EmptyTypeLine},
        {"missing name file", "<missing>", "S\n", false, {}, {}, QStringLiteral("Erro de leitura")},
        {"missing type file", "POSTO1\n", "<missing>", false, {}, {}, QStringLiteral("Erro de leitura")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new temporary directory per case, so files from one case never reach the next.
        QTemporaryDir dir;
        const QString namePath = write(dir, "Computador.txt", c.nameFile);
        const QString typePath = write(dir, "TipoComputador.txt", c.typeFile);
        const Expected<Workstation> r = WorkstationFiles::read(namePath, typePath);
        EXPECT_EQ(r.has_value(), c.ok);
        // Values are read only when r holds one, so a failed read already reported by the line
        // above is not dereferenced.
        if (c.ok && r) {
            EXPECT_EQ(r->name, c.name);
            EXPECT_EQ(r->type, c.type);
        } else if (!c.ok) {
            // startsWith lets the message carry text after the expected start, which is not
            // checked.
            EXPECT_TRUE(r.error().startsWith(c.messageStart)) << r.error().toStdString();
        }
    }
}
