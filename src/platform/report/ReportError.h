#pragma once

#include <QString>
#include <stdexcept>

namespace report {

// Every failure of the report engine: a template that does not read, a
// column the template names that the data lacks, an export that cannot be
// written. The message is meant for the user, in Italian.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace report
