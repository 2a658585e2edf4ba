// Build-time tool: lays out the files the install rules put under share (icons, Qt's Portuguese catalogues,
// the changes document) in one output folder, from the sources and the Qt the build uses.
#include "platform/base/QtTranslations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QTextStream>

namespace {

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool fail(const QString& message)
{
    err() << "ruvo_package_assets: " << message << "\n";
    return false;
}

// The scalable icon copied as it is and the fixed sizes the desktops ask for, drawn from it.
bool writeIcon(const QString& svgPath, const QString& share)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        return fail(QStringLiteral("ícone inválido: %1").arg(svgPath));
    const QString name = QFileInfo(svgPath).fileName();
    const QString scalable = share + QStringLiteral("/icons/hicolor/scalable/apps");
    QDir().mkpath(scalable);
    QFile::remove(scalable + "/" + name);
    if (!QFile::copy(svgPath, scalable + "/" + name))
        return fail(QStringLiteral("não foi possível copiar %1").arg(svgPath));
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        const QString folder = share + QStringLiteral("/icons/hicolor/%1x%1/apps").arg(size);
        QDir().mkpath(folder);
        const QString png = folder + "/" + QFileInfo(svgPath).completeBaseName() + QStringLiteral(".png");
        if (!image.save(png, "PNG"))
            return fail(QStringLiteral("não foi possível gravar %1").arg(png));
    }
    return true;
}

// The Portuguese catalogues QtTranslations loads, copied from Qt's folder, so an installation carries them.
bool copyTranslations(const QString& share)
{
    const QDir qt(QtTranslations::defaultFolder());
    const QString target = share + QStringLiteral("/ruvovovided/translations");
    QDir().mkpath(target);
    bool base = false;
    for (const char* name : {"qtbase_pt_PT", "qtbase_pt", "qtbase_pt_BR", "qt_pt_PT"}) {
        const QString file = QString::fromLatin1(name) + QStringLiteral(".qm");
        if (!qt.exists(file))
            continue;
        QFile::remove(target + "/" + file);
        if (!QFile::copy(qt.filePath(file), target + "/" + file))
            return fail(QStringLiteral("não foi possível copiar %1").arg(qt.filePath(file)));
        base = base || file.startsWith(QStringLiteral("qtbase_"));
    }
    if (!base)
        return fail(QStringLiteral("não há traduções portuguesas do Qt em %1 (qt6-translations-l10n)")
                        .arg(qt.path()));
    return true;
}

// The changes document, from its Markdown source, as the PDF the main program opens.
bool writeChanges(const QString& markdownPath, const QString& share)
{
    QFile source(markdownPath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("não foi possível ler %1").arg(markdownPath));
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    const QString folder = share + QStringLiteral("/ruvovovided");
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/Ruvovovided.pdf");
    // Written beside the target and renamed, so a failed run leaves no half document behind.
    const QString partial = target + QStringLiteral(".part");
    {
        QPdfWriter pdf(partial);
        pdf.setTitle(QStringLiteral("Ruvovovided — últimas alterações"));
        pdf.setCreator(QStringLiteral("Ruvovovided"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
        document.print(&pdf);
    }
    QFile::remove(target);
    if (QFileInfo(partial).size() == 0 || !QFile::rename(partial, target))
        return fail(QStringLiteral("não foi possível gravar %1").arg(target));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        err() << "Utilização: ruvo_package_assets <pasta share> <documento.md> <ícone.svg>...\n";
        return 2;
    }
    const QString share = args.at(1);
    bool ok = copyTranslations(share) && writeChanges(args.at(2), share);
    for (qsizetype i = 3; ok && i < args.size(); ++i)
        ok = writeIcon(args.at(i), share);
    return ok ? 0 : 1;
}
