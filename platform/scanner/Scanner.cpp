// Image scanners through SANE.
#include "platform/scanner/Scanner.h"

#include "platform/scanner/ScanImageBuilder.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Every refusal in this file goes through here, so each message carries the "Scanner indisponível"
// prefix that the header promises to the user.
QString unavailable(const QString& why)
{
    return QStringLiteral("Scanner indisponível: %1").arg(why);
}

// Gives the user's text for a SANE status; a status outside the listed cases falls through to
// "erro" followed by its number.
QString statusText(SANE_Status status)
{
    switch (status) {
    case SANE_STATUS_GOOD:
        return QStringLiteral("sem erro");
    case SANE_STATUS_UNSUPPORTED:
        return QStringLiteral("operação não suportada pelo scanner");
    case SANE_STATUS_CANCELLED:
        return QStringLiteral("a digitalização foi cancelada");
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("o scanner está ocupado");
    case SANE_STATUS_INVAL:
        return QStringLiteral("pedido inválido para o scanner");
    case SANE_STATUS_EOF:
        return QStringLiteral("não há mais dados");
    case SANE_STATUS_JAMMED:
        return QStringLiteral("papel encravado no alimentador");
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("não há documentos no alimentador");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("a tampa do scanner está aberta");
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral("erro de comunicação com o scanner");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("memória insuficiente");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("acesso ao scanner negado");
    }
    return QStringLiteral("erro %1").arg(int(status));
}

// SANE started once for the process, ended at its exit.
class SaneLibrary
{
public:
    // The function-local static runs sane_init on the first call from any of the Scanner methods,
    // and its destructor runs sane_exit when the process ends.
    static SaneLibrary& instance()
    {
        static SaneLibrary library;
        return library;
    }
    // The status is fixed at construction, so a failed sane_init is reported again on every call
    // and is never retried.
    Expected<void> ready() const
    {
        if (m_status != SANE_STATUS_GOOD)
            return unexpected(unavailable(statusText(m_status)));
        return {};
    }
    // The device name set by Scanner::choose, kept for the life of the process; empty means that
    // none was chosen.
    QString chosen;

private:
    // No version code is requested and no authorization callback is given.
    SaneLibrary() : m_status(sane_init(nullptr, nullptr)) {}
    ~SaneLibrary()
    {
        // sane_exit is called only when sane_init succeeded.
        if (m_status == SANE_STATUS_GOOD)
            sane_exit();
    }
    SANE_Status m_status;
};

// The deleter of DeviceHandle, so that every return from acquire after a successful open closes
// the device.
struct HandleCloser
{
    void operator()(void* handle) const { sane_close(handle); }
};
using DeviceHandle = std::unique_ptr<void, HandleCloser>;

// Sets one option by name from a value of any matching kind.
Expected<void> setOption(SANE_Handle handle, const ScanOption& option)
{
    // The name is compared as bytes with each descriptor's name.
    const QByteArray wanted = option.name.toLatin1();
    // Descriptors are searched from 1 until SANE returns null; the first one whose name matches
    // decides the result.
    for (SANE_Int n = 1;; ++n) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, n);
        if (!d)
            break;
        // Descriptors without a name never match.
        if (!d->name || wanted != d->name)
            continue;
        // A matching option that is inactive or cannot be set by software is refused. The caller's
        // optional flag decides whether this refusal ends the scan.
        if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap))
            return unexpected(unavailable(QStringLiteral("a opção %1 não está disponível").arg(option.name)));
        // Starts as a refusal so that types not handled below, which leave it unset, report INVAL.
        SANE_Status status = SANE_STATUS_INVAL;
        switch (d->type) {
        case SANE_TYPE_BOOL:
        case SANE_TYPE_INT:
        case SANE_TYPE_FIXED: {
            // An option may hold several words (a gamma table): each gets the value.
            const SANE_Word word = d->type == SANE_TYPE_BOOL
                                       ? (option.value.toBool() ? SANE_TRUE : SANE_FALSE)
                                   : d->type == SANE_TYPE_INT ? SANE_Word(option.value.toInt())
                                                              : SANE_FIX(option.value.toDouble());
            // Every word of the option gets the same value, and there is at least one word. For
            // example, a 16-byte option with 4-byte words is set as 4 copies.
            std::vector<SANE_Word> words(qMax<size_t>(1, size_t(d->size) / sizeof(SANE_Word)), word);
            // The info flags that say what else changed are not requested.
            status = sane_control_option(handle, n, SANE_ACTION_SET_VALUE, words.data(), nullptr);
            break;
        }
        case SANE_TYPE_STRING: {
            QByteArray text = option.value.toString().toUtf8();
            // The value must fit in the option's size together with its terminating NUL; it is
            // padded with NULs up to exactly that size. A value that long or longer is never sent
            // and is refused as INVAL.
            if (text.size() < d->size) {
                text.append(QByteArray(d->size - text.size(), '\0'));
                status = sane_control_option(handle, n, SANE_ACTION_SET_VALUE, text.data(), nullptr);
            }
            break;
        }
        default:
            break;
        }
        if (status != SANE_STATUS_GOOD)
            return unexpected(
                unavailable(QStringLiteral("o valor %1 da opção %2 foi recusado (%3)")
                                .arg(option.value.toString(), option.name, statusText(status))));
        return {};
    }
    // The loop ran through every descriptor without a match.
    return unexpected(unavailable(QStringLiteral("o scanner não tem a opção %1").arg(option.name)));
}

// Only the five SANE frame kinds are mapped; any other value of the format is refused with its
// number.
Expected<ScanImageBuilder::Frame> frameOf(SANE_Frame format)
{
    switch (format) {
    case SANE_FRAME_GRAY:
        return ScanImageBuilder::Frame::Gray;
    case SANE_FRAME_RGB:
        return ScanImageBuilder::Frame::Rgb;
    case SANE_FRAME_RED:
        return ScanImageBuilder::Frame::Red;
    case SANE_FRAME_GREEN:
        return ScanImageBuilder::Frame::Green;
    case SANE_FRAME_BLUE:
        return ScanImageBuilder::Frame::Blue;
    }
    return unexpected(
        unavailable(QStringLiteral("o formato de imagem %1 do scanner não é suportado").arg(int(format))));
}

// Reads one frame after sane_start(): its layout and all its bytes.
Expected<void> readFrame(SANE_Handle handle, ScanImageBuilder& builder, bool* last)
{
    SANE_Parameters p{};
    // Called after sane_start, so the parameters describe the frame about to be read.
    SANE_Status status = sane_get_parameters(handle, &p);
    if (status != SANE_STATUS_GOOD)
        return unexpected(unavailable(statusText(status)));
    Expected<ScanImageBuilder::Frame> frame = frameOf(p.format);
    if (!frame)
        return unexpected(frame.error());

    // SANE's thread-based backends end their reader thread with an asynchronous cancel as soon as the last
    // byte is read. A reader cancelled while it still frees its buffers leaves the C library's allocator
    // locked and hangs the process, so the last byte of a frame of known size is asked for on its own, a
    // moment after the rest, when the reader has finished.
    const qint64 expected = p.lines > 0 && p.bytes_per_line > 0 ? qint64(p.lines) * p.bytes_per_line : -1;
    QByteArray data;
    // The total is -1 when the frame's height is unknown (lines ≤ 0); then nothing is reserved and
    // no byte is held back.
    if (expected > 0)
        data.reserve(expected);
    // Each sane_read asks for at most 64 KiB.
    std::vector<SANE_Byte> buffer(64 * 1024);
    for (;;) {
        // For a frame of 100000 bytes where every read returns all it asks for, the reads ask for
        // 65536, then 34463 (one byte short), then sleep 10 ms with 1 byte left. The next read
        // asks for the full buffer and gets that last byte, and the read after it returns EOF.
        qint64 wanted = qint64(buffer.size());
        const qint64 left = expected - data.size();
        if (expected > 1 && left > 1)
            wanted = qMin(wanted, left - 1);
        else if (expected > 1 && left == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SANE_Int length = 0;
        // A read may return fewer bytes than asked; the loop goes on until EOF.
        status = sane_read(handle, buffer.data(), SANE_Int(wanted), &length);
        // EOF ends the frame normally, whether or not the expected size was reached.
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD)
            return unexpected(unavailable(statusText(status)));
        data.append(reinterpret_cast<const char*>(buffer.data()), length);
    }
    *last = p.last_frame;
    // The layout is handed over as SANE gave it, including -1 lines for a height that was not
    // known beforehand.
    return builder.addFrame({*frame, p.depth, p.pixels_per_line, p.bytes_per_line, p.lines}, data);
}

} // namespace

Expected<QList<ScannerDevice>> Scanner::devices()
{
    // Calling instance() here is what starts SANE on first use.
    if (Expected<void> ready = SaneLibrary::instance().ready(); !ready)
        return unexpected(ready.error());
    const SANE_Device** list = nullptr;
    // SANE_FALSE asks for network devices as well as local ones. The list belongs to SANE, so its
    // strings are copied into QStrings before returning.
    const SANE_Status status = sane_get_devices(&list, SANE_FALSE);
    if (status != SANE_STATUS_GOOD)
        return unexpected(unavailable(statusText(status)));
    QList<ScannerDevice> found;
    // A null list yields an empty result.
    for (int i = 0; list && list[i]; ++i) {
        const SANE_Device* d = list[i];
        found.append({QString::fromUtf8(d->name), QString::fromUtf8(d->vendor), QString::fromUtf8(d->model),
                      QString::fromUtf8(d->type)});
    }
    return found;
}

void Scanner::choose(const QString& deviceName)
{
    // Going through instance() starts SANE even when only a name is stored.
    SaneLibrary::instance().chosen = deviceName;
}

QString Scanner::chosen()
{
    return SaneLibrary::instance().chosen;
}

Expected<QImage> Scanner::acquire(const QList<ScanOption>& options)
{
    // The fallback to the first device is used for this scan only and is not stored as the chosen
    // source.
    QString name = chosen();
    if (name.isEmpty()) {
        Expected<QList<ScannerDevice>> list = devices();
        if (!list)
            return unexpected(list.error());
        if (list->isEmpty())
            return unexpected(unavailable(QStringLiteral("nenhum scanner encontrado")));
        name = list->first().name;
    }
    return acquire(name, options);
}

Expected<QImage> Scanner::acquire(const QString& deviceName, const QList<ScanOption>& options)
{
    if (Expected<void> ready = SaneLibrary::instance().ready(); !ready)
        return unexpected(ready.error());
    SANE_Handle raw = nullptr;
    // The temporary UTF-8 bytes live until the end of this statement, which covers the sane_open
    // call.
    const SANE_Status opened = sane_open(deviceName.toUtf8().constData(), &raw);
    // A null handle after a good status is refused too, and its message then carries the text for
    // SANE_STATUS_GOOD.
    if (opened != SANE_STATUS_GOOD || !raw)
        return unexpected(unavailable(QStringLiteral("%1 (%2)").arg(deviceName, statusText(opened))));
    // From here on, the handle is closed on every return by HandleCloser, after any sane_cancel.
    DeviceHandle handle(raw);

    // Options are set in the given order. A required one that fails returns at once, and the
    // options set so far stay on the device until it is closed.
    for (const ScanOption& option : options) {
        Expected<void> set = setOption(raw, option);
        if (!set && !option.optional)
            return unexpected(set.error());
    }

    // One page: frames until the last one (three for a three-pass scanner), then end the scan.
    ScanImageBuilder builder;
    // Each pass starts one frame with sane_start. A single-pass scan stops after one pass because
    // that frame is marked last.
    for (bool last = false; !last;) {
        const SANE_Status started = sane_start(raw);
        if (started != SANE_STATUS_GOOD) {
            // Every failure cancels the scan before the handle closes.
            sane_cancel(raw);
            return unexpected(unavailable(statusText(started)));
        }
        Expected<void> frame = readFrame(raw, builder, &last);
        if (!frame) {
            sane_cancel(raw);
            return unexpected(frame.error());
        }
    }
    // Ends the scan after its last frame, before the handle is closed.
    sane_cancel(raw);
    // Fails here when the frames received did not make up a whole image, for example when a colour
    // channel is missing.
    return builder.image();
}
