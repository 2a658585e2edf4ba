// Reading the update information file, strictly.
#include "platform/updater/UpdateInformation.h"

#include "platform/updater/VersionNumber.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

// The message carries the 1-based line number and the reason.
Unexpected malformed(int line, const QString& why)
{
    return unexpected(QStringLiteral("O ficheiro de informação de actualizações é inválido (linha %1: %2).")
                          .arg(line)
                          .arg(why));
}

} // namespace

bool UpdateInformation::isServerPath(const QString& path)
{
    // The path needs at least the leading '/' and one more character.
    if (!path.startsWith(QLatin1Char('/')) || path.size() < 2)
        return false;
    for (const QChar c : path) {
        // '%' is refused too, so a percent-encoded ".." or '/' cannot pass the component check
        // below.
        if (c.isSpace() || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('\\') ||
            c == QLatin1Char('%') || c.unicode() < 0x20)
            return false;
    }
    // Dropping the first '/' leaves the components, so any doubled or trailing slash makes an
    // empty one: "/a//b" gives a, "", b and is refused, and so does "/a/".
    const QStringList parts = path.mid(1).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

Expected<UpdateInformation> UpdateInformation::parse(const QByteArray& text)
{
    // The size is checked before any decoding work.
    if (text.size() > MaxBytes)
        return unexpected(QStringLiteral("O ficheiro de informação de actualizações é demasiado grande."));
    // A stateless decoder makes any invalid UTF-8 sequence set hasError for this text alone.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(text);
    if (utf8.hasError())
        return unexpected(QStringLiteral("O ficheiro de informação de actualizações não é texto UTF-8."));

    UpdateInformation info;
    bool haveVersion = false, haveSetup = false;
    QStringList news;
    // Lines are split on '\n'; a trailing '\r' is chopped below, so CRLF files read the same.
    const QStringList lines = decoded.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int number = int(i) + 1;
        // '#' marks a comment only in the first column; an indented "# x" has no '=' and is
        // refused.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            return malformed(number, QStringLiteral("falta o sinal ="));
        // The split is at the first '=', so a value may itself contain '='.
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("version")) {
            if (haveVersion)
                return malformed(number, QStringLiteral("versão repetida"));
            info.version = value.trimmed();
            if (!VersionNumber::isValid(info.version))
                return malformed(number, QStringLiteral("versão \"%1\" inválida").arg(info.version));
            haveVersion = true;
        } else if (key == QLatin1String("setup")) {
            if (haveSetup)
                return malformed(number, QStringLiteral("programa de instalação repetido"));
            info.setupPath = value.trimmed();
            if (!isServerPath(info.setupPath))
                return malformed(
                    number,
                    QStringLiteral("caminho do programa de instalação \"%1\" inválido").arg(info.setupPath));
            haveSetup = true;
        } else if (key == QLatin1String("news")) {
            // News lines keep their leading and trailing spaces; the lines are joined in order
            // with '\n' at the end.
            news << value;
        } else {
            return malformed(number, QStringLiteral("chave \"%1\" desconhecida").arg(key));
        }
    }
    // Only the version is required; a missing setup line leaves setupPath empty.
    if (!haveVersion)
        return unexpected(QStringLiteral("O ficheiro de informação de actualizações não indica a versão."));
    info.news = news.join(QLatin1Char('\n'));
    return info;
}
