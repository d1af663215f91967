/*
 * Acquires one picture from a scanner through SANE, whose functions are found at run time, so the
 * program starts without the library. TwainLoadManager must have succeeded first; until then
 * TwainAcquireImage gives a null image. An acquisition opens the library, then the scanner, offers
 * the scanner's settings in ScanDialog, and reads frames into a QImage from within that dialog;
 * afterwards scanner and library are closed in reverse order. The file-level variables hold the
 * library handle, its entry points and the scanner chosen for this run, with no locking around
 * them.
 */
#include "platform/scan/Scan.h"

#include "platform/scan/ScanDialog.h"
#include "platform/scan/ScanSourceDialog.h"

#include <QCoreApplication>
#include <QList>
#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <sane/sane.h>
#include <sane/saneopts.h>

namespace scan {

namespace {

// The library's entry points, found by name once it is loaded.
struct SaneLibrary {
    decltype(&sane_init) init = nullptr;
    decltype(&sane_exit) exit = nullptr;
    decltype(&sane_get_devices) getDevices = nullptr;
    decltype(&sane_open) open = nullptr;
    decltype(&sane_close) close = nullptr;
    decltype(&sane_get_option_descriptor) optionDescriptor = nullptr;
    decltype(&sane_control_option) controlOption = nullptr;
    decltype(&sane_get_parameters) parameters = nullptr;
    decltype(&sane_start) start = nullptr;
    decltype(&sane_read) read = nullptr;
    decltype(&sane_cancel) cancel = nullptr;
};

// Null until every entry point has been resolved, so a non-null handle means that s_sane can be
// called.
void *s_library = nullptr;
SaneLibrary s_sane;
// Says that the question of the scanner has been put in this run, not that one was picked: a
// cancelled choice leaves s_chosenDevice empty.
bool s_sourceChosen = false;
QByteArray s_chosenDevice; // empty: the first scanner listed

// Copies the address as bytes, since C++ does not guarantee a cast from an object pointer to a
// function pointer; the assertion stops the build where the two differ in size.
template <typename F>
bool resolve(F &entry, const char *name)
{
    void *address = dlsym(s_library, name);
    static_assert(sizeof entry == sizeof address);
    std::memcpy(&entry, &address, sizeof address);
    return address != nullptr;
}

// Stops at the first name that is not found, leaving the later entries null; TwainLoadManager then
// unloads the library and none of them is used.
bool resolveAll()
{
    return resolve(s_sane.init, "sane_init") && resolve(s_sane.exit, "sane_exit")
        && resolve(s_sane.getDevices, "sane_get_devices") && resolve(s_sane.open, "sane_open")
        && resolve(s_sane.close, "sane_close")
        && resolve(s_sane.optionDescriptor, "sane_get_option_descriptor")
        && resolve(s_sane.controlOption, "sane_control_option")
        && resolve(s_sane.parameters, "sane_get_parameters") && resolve(s_sane.start, "sane_start")
        && resolve(s_sane.read, "sane_read") && resolve(s_sane.cancel, "sane_cancel");
}

// The name is what SANE opens the device by; the description is only for the user to read.
struct Scanner {
    QByteArray name;
    QString description;
};

bool TwainOpenManager()
{
    // SANE fills in its version, which is not used; the null argument means that no callback for
    // user names and passwords is given.
    SANE_Int version = 0;
    return s_sane.init(&version, nullptr) == SANE_STATUS_GOOD;
}

void TwainCloseManager()
{
    s_sane.exit();
}

// The texts are copied because SANE owns the device list and may drop it at the next listing or at
// sane_exit. A failed listing looks the same as no scanner: an empty list.
QList<Scanner> scanners()
{
    QList<Scanner> found;
    const SANE_Device **devices = nullptr;
    // SANE_FALSE asks for scanners reached over the network too, not only the local ones.
    if (s_sane.getDevices(&devices, SANE_FALSE) != SANE_STATUS_GOOD || !devices)
        return found;
    // The list ends with a null pointer; it carries no count.
    for (const SANE_Device **device = devices; *device; ++device) {
        const SANE_Device &d = **device;
        found.append({QByteArray(d.name),
                      QStringLiteral("%1 %2 (%3)").arg(QString::fromUtf8(d.vendor), QString::fromUtf8(d.model),
                                                       QString::fromUtf8(d.name))});
    }
    return found;
}

// With more than one scanner the user chooses the one of this run; true
// when there was nothing to choose or a scanner was chosen.
bool chooseSource(QWidget *parent)
{
    const QList<Scanner> found = scanners();
    if (found.size() < 2)
        return true;
    QStringList descriptions;
    for (const Scanner &scanner : found)
        descriptions.append(scanner.description);
    ScanSourceDialog dialog(descriptions, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenRow() < 0)
        return false;
    // The dialog keeps the order of the descriptions, so its row is also the index in the list of
    // scanners.
    s_chosenDevice = found.at(dialog.chosenRow()).name;
    return true;
}

struct Source {
    SANE_Handle handle = nullptr;
    QString description;
};

// Lists the scanners afresh and opens the chosen one, or the first when none was chosen. If the
// chosen scanner is no longer listed the result is false; another one is not taken in its place.
bool TwainOpenSource(Source &source)
{
    const QList<Scanner> found = scanners();
    for (const Scanner &scanner : found) {
        if (!s_chosenDevice.isEmpty() && scanner.name != s_chosenDevice)
            continue;
        source.description = scanner.description;
        return s_sane.open(scanner.name.constData(), &source.handle) == SANE_STATUS_GOOD;
    }
    return false;
}

// Can be called after a failed open, when the handle is still null, and more than once, as the
// handle is cleared here.
void TwainCloseSource(Source &source)
{
    if (source.handle)
        s_sane.close(source.handle);
    source.handle = nullptr;
}

// The number of the named option when it is active and can be set, else 0.
SANE_Int settableOption(SANE_Handle handle, const char *name)
{
    // Option 0 of every SANE device holds the number of options, itself included. The search
    // therefore runs from 1 to count - 1, and 0 is free to mean "not found".
    SANE_Int count = 0;
    if (s_sane.controlOption(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return 0;
    for (SANE_Int option = 1; option < count; ++option) {
        const SANE_Option_Descriptor *d = s_sane.optionDescriptor(handle, option);
        if (d && d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap)
            && SANE_OPTION_IS_SETTABLE(d->cap))
            return option;
    }
    return 0;
}

// Lists the modes only when the scanner gives them as a fixed list of strings; otherwise the list
// stays empty and the dialog disables the field.
void offerModes(SANE_Handle handle, ScanSettings &offered)
{
    const SANE_Int option = settableOption(handle, SANE_NAME_SCAN_MODE);
    const SANE_Option_Descriptor *d = option ? s_sane.optionDescriptor(handle, option) : nullptr;
    if (!d || d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return;
    for (const SANE_String_Const *mode = d->constraint.string_list; *mode; ++mode)
        offered.modes.append(QString::fromUtf8(*mode));
    // The descriptor's size is the room SANE needs for the longest value with its terminator;
    // constData() then stops the text at the first zero.
    QByteArray current(d->size, '\0');
    if (s_sane.controlOption(handle, option, SANE_ACTION_GET_VALUE, current.data(), nullptr) == SANE_STATUS_GOOD)
        offered.mode = QString::fromUtf8(current.constData());
}

// SANE's fixed-point words carry 16 bits of fraction: 300 dpi arrives as 19660800, and SANE_UNFIX
// divides by 65536. The fraction is cut off, so 0.5 dpi gives 0.
int toDpi(const SANE_Option_Descriptor &d, SANE_Word word)
{
    return d.type == SANE_TYPE_FIXED ? int(SANE_UNFIX(word)) : int(word);
}

// A range becomes the usual resolutions within it.
void offerResolutions(SANE_Handle handle, ScanSettings &offered)
{
    const SANE_Int option = settableOption(handle, SANE_NAME_SCAN_RESOLUTION);
    const SANE_Option_Descriptor *d = option ? s_sane.optionDescriptor(handle, option) : nullptr;
    if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word))
        return;
    SANE_Word current = 0;
    if (s_sane.controlOption(handle, option, SANE_ACTION_GET_VALUE, &current, nullptr) != SANE_STATUS_GOOD)
        return;
    // The first word of a SANE word list is the number of values that follow, so these start at
    // index 1.
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
            offered.resolutions.append(toDpi(*d, d->constraint.word_list[i]));
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        // A range of 50 to 400 offers 75, 100, 150, 200 and 300.
        const int low = toDpi(*d, d->constraint.range->min);
        const int high = toDpi(*d, d->constraint.range->max);
        for (int dpi : {75, 100, 150, 200, 300, 600, 1200})
            if (dpi >= low && dpi <= high)
                offered.resolutions.append(dpi);
    }
    // A scanner may report a setting of less than one dot per inch, which
    // would give a picture of a few dots: the lowest usual one serves then.
    const int dpi = toDpi(*d, current);
    // The current value is offered even when it is not a usual one: 240 in that range joins the
    // list, and the sort puts it between 200 and 300.
    if (dpi >= 1 && !offered.resolutions.contains(dpi))
        offered.resolutions.append(dpi);
    std::sort(offered.resolutions.begin(), offered.resolutions.end());
    offered.resolution = dpi >= 1 || offered.resolutions.isEmpty() ? dpi : offered.resolutions.first();
}

// Puts the user's choice into the scanner just before the read. An empty mode or a resolution of 0
// means that nothing was chosen, and the scanner keeps its own value. The results of the calls are
// not checked, so a refused setting does not stop the scan.
void applySettings(SANE_Handle handle, const ScanSettings &chosen)
{
    if (SANE_Int option = settableOption(handle, SANE_NAME_SCAN_MODE); option && !chosen.mode.isEmpty()) {
        QByteArray mode = chosen.mode.toUtf8();
        mode.append('\0');
        s_sane.controlOption(handle, option, SANE_ACTION_SET_VALUE, mode.data(), nullptr);
    }
    // Looked up only after the mode has been set, because in SANE setting one option can change
    // which others are active.
    if (SANE_Int option = settableOption(handle, SANE_NAME_SCAN_RESOLUTION); option && chosen.resolution > 0) {
        const SANE_Option_Descriptor *d = s_sane.optionDescriptor(handle, option);
        SANE_Word word = d->type == SANE_TYPE_FIXED ? SANE_FIX(chosen.resolution) : chosen.resolution;
        s_sane.controlOption(handle, option, SANE_ACTION_SET_VALUE, &word, nullptr);
    }
}

// The data holds the rows as SANE sent them, one after the other, bytes_per_line bytes each.
struct Frame {
    SANE_Parameters parameters{};
    QByteArray data;
};

// Reads until SANE reports the end of the frame, the only way to succeed, and then asks for at
// least one whole row. That also guarantees pictureOf a bytes_per_line above 0 to divide by.
bool readFrame(SANE_Handle handle, Frame &frame, const std::function<void(int)> &progress)
{
    // The parameters are asked for after the start, as SANE holds them to be exact only from then
    // on.
    if (s_sane.start(handle) != SANE_STATUS_GOOD
        || s_sane.parameters(handle, &frame.parameters) != SANE_STATUS_GOOD)
        return false;
    // SANE gives -1 lines when the height is not known beforehand; the expected size is then 0 and
    // no progress is reported. Otherwise, with 200 lines of 100 bytes, 5000 bytes read report 25
    // percent.
    const qint64 expected = qint64(frame.parameters.bytes_per_line) * qMax(frame.parameters.lines, 0);
    QByteArray buffer(64 * 1024, '\0');
    for (;;) {
        SANE_Int length = 0;
        const SANE_Status status =
            s_sane.read(handle, reinterpret_cast<SANE_Byte *>(buffer.data()), SANE_Int(buffer.size()), &length);
        if (status == SANE_STATUS_EOF)
            return frame.parameters.bytes_per_line > 0 && frame.data.size() >= frame.parameters.bytes_per_line;
        if (status != SANE_STATUS_GOOD)
            return false;
        frame.data.append(buffer.constData(), length);
        if (expected > 0)
            progress(int(qMin<qint64>(100, frame.data.size() * 100 / expected)));
    }
}

// One sample of a frame as 8 bits: SANE's 1-bit samples are black when
// set, its 16-bit samples are in the machine's byte order.
int sample8(const Frame &frame, int line, int index)
{
    const char *row = frame.data.constData() + qint64(line) * frame.parameters.bytes_per_line;
    switch (frame.parameters.depth) {
    case 1:
        // The leftmost pixel is the highest bit: index 10 is in byte 1, shifted right by 5.
        return (uchar(row[index / 8]) >> (7 - index % 8)) & 1 ? 0 : 255;
    case 16: {
        quint16 value;
        std::memcpy(&value, row + 2 * index, sizeof value);
        // Keeps the high byte: 0x1234 becomes 0x12.
        return value >> 8;
    }
    default:
        return uchar(row[index]);
    }
}

// The picture of the frames read: one grey or colour frame, or one frame
// for each colour of a three-pass scanner.
QImage pictureOf(const QList<Frame> &frames)
{
    const SANE_Parameters &first = frames.first().parameters;
    const int width = first.pixels_per_line;
    int lines = INT_MAX;
    for (const Frame &frame : frames)
        lines = qMin(lines, int(frame.data.size() / frame.parameters.bytes_per_line));
    if (width <= 0 || lines <= 0)
        return {};
    const bool grey = frames.size() == 1 && first.format == SANE_FRAME_GRAY;
    QImage picture(width, lines, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    for (int y = 0; y < lines; ++y) {
        // Each row is fetched through scanLine because QImage pads its rows to a multiple of four
        // bytes.
        uchar *out = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            if (grey) {
                out[x] = uchar(sample8(frames.first(), y, x));
                continue;
            }
            for (const Frame &frame : frames) {
                switch (frame.parameters.format) {
                case SANE_FRAME_RGB:
                    // A colour frame interleaves its samples, so pixel 2 takes samples 6, 7 and 8;
                    // a single-colour frame has one sample per pixel and fills just its own
                    // channel.
                    for (int c = 0; c < 3; ++c)
                        out[3 * x + c] = uchar(sample8(frame, y, 3 * x + c));
                    break;
                case SANE_FRAME_RED: out[3 * x] = uchar(sample8(frame, y, x)); break;
                case SANE_FRAME_GREEN: out[3 * x + 1] = uchar(sample8(frame, y, x)); break;
                case SANE_FRAME_BLUE: out[3 * x + 2] = uchar(sample8(frame, y, x)); break;
                default: break;
                }
            }
        }
    }
    return picture;
}

// One picture only: after its frames the transfer is ended, so that a
// document feeder does not go on with the next page.
QImage TwainTransferNative(SANE_Handle handle, const std::function<void(int)> &progress)
{
    QList<Frame> frames;
    bool complete = false;
    for (;;) {
        Frame frame;
        if (!readFrame(handle, frame, progress))
            break;
        frames.append(frame);
        // Three frames are the most one picture needs, one for each colour, so the loop ends there
        // even if the last-frame flag is missing.
        if (frame.parameters.last_frame || frames.size() == 3) {
            complete = true;
            break;
        }
    }
    // Reached after a failed read as well: SANE wants the cancel to end a scan in either case. A
    // failure in the second or third pass drops the earlier frames and gives a null image.
    s_sane.cancel(handle);
    return complete ? pictureOf(frames) : QImage();
}

// Our scan dialog in place of the scanner's own: the picture when the
// user scanned, a null image when the dialog was cancelled or the read
// failed.
QImage TwainEnableSource(const Source &source, QWidget *parent)
{
    ScanSettings offered;
    offerModes(source.handle, offered);
    offerResolutions(source.handle, offered);
    QImage picture;
    // Runs inside dialog.exec(), when the user presses the dialog's button. It captures local
    // variables by reference, which holds because the dialog does not outlive this method.
    const auto acquire = [&](const ScanSettings &chosen, const std::function<void(int)> &progress) {
        applySettings(source.handle, chosen);
        picture = TwainTransferNative(source.handle, [&progress](int percent) {
            progress(percent);
            // The read blocks the event loop, so the progress bar is redrawn from here; user input
            // is held back so that no click acts in the middle of a scan.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        return !picture.isNull();
    };
    ScanDialog dialog(source.description, offered, acquire, parent);
    return dialog.exec() == QDialog::Accepted ? picture : QImage();
}

} // namespace

bool TwainLoadManager()
{
    if (s_library)
        return true;
    // Scanner drivers hand the picture over through a pipe from a thread of
    // their own; a scan ended early closes it under that thread, whose next
    // write must fail rather than end the program.
    std::signal(SIGPIPE, SIG_IGN);
    s_library = dlopen("libsane.so.1", RTLD_NOW | RTLD_LOCAL);
    // A library that lacks one of the functions counts as not installed; with the handle null
    // again, a later call makes a new attempt.
    if (s_library && !resolveAll()) {
        dlclose(s_library);
        s_library = nullptr;
    }
    return s_library != nullptr;
}

QImage TwainAcquireImage(QWidget *parent)
{
    if (!s_library)
        return {};
    if (!s_sourceChosen) {
        // Once per run, even when the choice is cancelled.
        s_sourceChosen = true;
        // The choice has its own opening and closing of the library, complete before the
        // acquisition below opens it again.
        if (!TwainOpenManager())
            return {};
        const bool chosen = chooseSource(parent);
        TwainCloseManager();
        if (!chosen)
            return {};
    }
    if (!TwainOpenManager())
        return {};
    Source source;
    QImage picture;
    if (TwainOpenSource(source))
        picture = TwainEnableSource(source, parent);
    TwainCloseSource(source);
    TwainCloseManager();
    return picture;
}

QSize FitInto(const QSize &picture, const QSize &box)
{
    const double pw = picture.width(), ph = picture.height();
    const double bw = box.width(), bh = box.height();
    if (pw <= 0 || ph <= 0 || bw <= 0 || bh <= 0)
        return picture;
    // Compares height to width. A 300x200 picture in a 100x100 box is relatively wider and gives
    // 100x66, from 66.67; one of 200x400 in 300x300 gives 150x300. An empty picture or box returns
    // the picture's size unchanged, which avoids dividing by zero.
    if (ph / pw < bh / bw)
        return QSize(int(bw), int(bw / (pw / ph)));
    return QSize(int(bh / (ph / pw)), int(bh));
}

void ForgetChosenSource()
{
    s_sourceChosen = false;
    s_chosenDevice.clear();
}

} // namespace scan
