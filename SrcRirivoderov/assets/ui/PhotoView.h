// The asset card's photograph viewer: an image file scaled to fit, keeping its proportions.
#pragma once

#include <QLabel>
#include <QPixmap>

// Contract: showFile() with an empty name, a missing file or a file that is not a readable image leaves an
// empty view; it never fails otherwise. The picture is rescaled whenever the view changes size.
class PhotoView : public QLabel
{
    Q_OBJECT
public:
    explicit PhotoView(QWidget* parent = nullptr);

    // Shows the image file; true when a picture is shown.
    bool showFile(const QString& path);
    void clearPhoto();

    bool hasPhoto() const { return !m_photo.isNull(); }
    // The file shown and the picture's own size (empty and invalid when there is none).
    QString file() const { return m_file; }
    QSize photoSize() const { return m_photo.isNull() ? QSize() : m_photo.size(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rescale();

    QPixmap m_photo;
    QString m_file;
};
