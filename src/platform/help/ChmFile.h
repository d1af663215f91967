#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

struct chmFile;

namespace help {

// Read access to a compiled help file (.chm): any object of it by its path
// ("/argomenti/pazienti.htm") and the topic that a help context number opens.
class ChmFile {
public:
    // Nothing when the file is missing or is not a compiled help file.
    static std::unique_ptr<ChmFile> open(const QString &path);
    ~ChmFile();
    ChmFile(const ChmFile &) = delete;
    ChmFile &operator=(const ChmFile &) = delete;

    QString path() const { return m_path; }
    // The bytes of an object; nothing when the file holds no such object.
    std::optional<QByteArray> object(const QString &objectPath) const;
    // The object path of the topic of a context number; empty when the
    // file's context map does not name it or names a topic not in the file.
    QString topicForContext(int context) const;

private:
    ChmFile(chmFile *handle, const QString &path);
    void readContextMap();
    QString objectNamedBy(const QByteArray &mappedName) const;
    bool contains(const QString &objectPath) const;

    chmFile *m_handle;
    QString m_path;
    QHash<quint32, QByteArray> m_contextNames;
};

} // namespace help
