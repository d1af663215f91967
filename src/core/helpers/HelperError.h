#pragma once

#include <QString>
#include <stdexcept>

// The one failure of the shared helpers: a text that is not a date, a file
// that cannot be read or created, a missing installation setting. The
// message is Italian and meant for the user; it never carries a secret.
class HelperError : public std::runtime_error {
public:
    explicit HelperError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
