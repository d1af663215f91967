#pragma once

#include "platform/UserError.h"

namespace db {

// Every failure of the database layer: a statement the engine rejects, a
// filter that does not parse, a missing file, a wrong account. The message
// is meant for the user (Italian where the layer words it itself, the
// engine's own text otherwise).
class Error : public UserError {
public:
    using UserError::UserError;
};

// A value a field cannot take (a date that is no date), with the field's
// name and the reason kept apart, so that a form can name the field as its
// label shows it.
class FieldError : public Error {
public:
    FieldError(const QString &field, const QString &reason)
        : Error(QStringLiteral("Campo \"%1\": %2").arg(field, reason)), m_field(field), m_reason(reason)
    {
    }
    QString field() const { return m_field; }
    QString reason() const { return m_reason; }

private:
    QString m_field;
    QString m_reason;
};

// A bound control could not write the value the user typed, and has said
// why and taken the focus: the post (or the request for pending values)
// stops and writes nothing, and no one needs to say it again.
class PendingValueError : public Error {
public:
    PendingValueError()
        : Error(QStringLiteral("Un valore digitato non può essere salvato: correggerlo e riprovare."))
    {
    }
};

} // namespace db
