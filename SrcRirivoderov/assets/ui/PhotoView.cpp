// The asset card's photograph viewer.
#include "SrcRirivoderov/assets/ui/PhotoView.h"

#include <QImageReader>
#include <QResizeEvent>

PhotoView::PhotoView(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("Fotografia"));
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The picture follows the view's size, never the other way round.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMinimumSize(160, 120);
}

bool PhotoView::showFile(const QString& path)
{
    // The view is cleared first, so a failed load leaves it empty rather than still showing the
    // previous photograph.
    clearPhoto();
    if (path.isEmpty())
        return false;
    QImageReader reader(path);
    // Auto-transform applies the file's own orientation before the picture is shown.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // The full-size picture is kept, and each rescale starts from it, so repeated resizes never
    // blur it.
    m_photo = QPixmap::fromImage(image);
    m_file = path;
    rescale();
    return true;
}

void PhotoView::clearPhoto()
{
    m_photo = QPixmap();
    m_file.clear();
    clear();
}

void PhotoView::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    rescale();
}

void PhotoView::rescale()
{
    // There is nothing to scale without a picture or with a zero-sized content area, which a
    // hidden view can have.
    if (m_photo.isNull())
        return;
    const QSize room = contentsRect().size();
    if (room.isEmpty())
        return;
    setPixmap(m_photo.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
