#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the database layer: a statement the engine rejects, a
// filter that does not parse, a missing file, a wrong account. The message
// is meant for the user (Italian where the layer words it itself, the
// engine's own text otherwise).
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace db
