#include "platform/help/ChmFile.h"

#include <QFile>
#include <QtEndian>

#include <chm_lib.h>

namespace help {

namespace {

// A damaged file may claim any object length; no help object comes near this.
constexpr LONGUINT64 largestObject = 64 * 1024 * 1024;

std::optional<QByteArray> readObject(chmFile *handle, const QByteArray &objectPath)
{
    chmUnitInfo info;
    if (chm_resolve_object(handle, objectPath.constData(), &info) != CHM_RESOLVE_SUCCESS
        || info.length > largestObject)
        return std::nullopt;
    QByteArray bytes(qsizetype(info.length), Qt::Uninitialized);
    const LONGINT64 read = chm_retrieve_object(
        handle, &info, reinterpret_cast<unsigned char *>(bytes.data()), 0, LONGINT64(info.length));
    if (read < 0 || LONGUINT64(read) != info.length)
        return std::nullopt;
    return bytes;
}

// The NUL-terminated text at an offset of the string table.
QByteArray stringAt(const QByteArray &strings, quint32 offset)
{
    if (offset >= quint32(strings.size()))
        return {};
    const qsizetype end = strings.indexOf('\0', offset);
    return strings.mid(offset, (end < 0 ? strings.size() : end) - offset);
}

} // namespace

std::unique_ptr<ChmFile> ChmFile::open(const QString &path)
{
    chmFile *handle = chm_open(QFile::encodeName(path).constData());
    if (!handle)
        return nullptr;
    std::unique_ptr<ChmFile> file(new ChmFile(handle, path));
    file->readContextMap();
    return file;
}

ChmFile::ChmFile(chmFile *handle, const QString &path) : m_handle(handle), m_path(path) {}

ChmFile::~ChmFile()
{
    chm_close(m_handle);
}

std::optional<QByteArray> ChmFile::object(const QString &objectPath) const
{
    return readObject(m_handle, objectPath.toUtf8());
}

bool ChmFile::contains(const QString &objectPath) const
{
    chmUnitInfo info;
    return chm_resolve_object(m_handle, objectPath.toUtf8().constData(), &info) == CHM_RESOLVE_SUCCESS;
}

// The context map "/#IVB" is a 4-byte length followed by pairs of a context
// number and an offset into "/#STRINGS", where the topic's name stands.
void ChmFile::readContextMap()
{
    const auto map = readObject(m_handle, "/#IVB");
    const auto strings = readObject(m_handle, "/#STRINGS");
    if (!map || !strings || map->size() < 4)
        return;
    const auto *bytes = reinterpret_cast<const uchar *>(map->constData());
    const quint32 length = qMin<quint32>(qFromLittleEndian<quint32>(bytes), quint32(map->size() - 4));
    for (quint32 at = 4; at + 8 <= 4 + length; at += 8) {
        const quint32 context = qFromLittleEndian<quint32>(bytes + at);
        const QByteArray name = stringAt(*strings, qFromLittleEndian<quint32>(bytes + at + 4));
        if (!name.isEmpty())
            m_contextNames.insert(context, name);
    }
}

QString ChmFile::topicForContext(int context) const
{
    const auto name = m_contextNames.constFind(quint32(context));
    return name == m_contextNames.cend() ? QString() : objectNamedBy(*name);
}

// A map entry names its topic as the help compiler saw it: relative to the
// project ("argomenti/pazienti.htm") or, as chmcmd writes it, by the full
// path of the source file on the machine that compiled it. The topic is the
// longest trailing part of that name that is an object of the file.
QString ChmFile::objectNamedBy(const QByteArray &mappedName) const
{
    QString name = QString::fromUtf8(mappedName).replace(u'\\', u'/');
    if (!name.startsWith(u'/'))
        name.prepend(u'/');
    for (qsizetype slash = 0; slash >= 0; slash = name.indexOf(u'/', slash + 1)) {
        const QString candidate = name.mid(slash);
        if (candidate.size() > 1 && contains(candidate))
            return candidate;
    }
    return {};
}

} // namespace help
