// What the database administrator still has to do for the stations' role verto_user, when the
// login that created the schema may not create roles or grant them: the statements to run as a
// superuser before "estacao db init" is run again.
#pragma once

#include <QString>
#include <QStringList>

class TPapelBanco {
public:
    // The statements still missing on the connection's server, in the order to run them: the
    // role's creation and its grant to the connection's login. None on SQLite, which has no roles,
    // and none when the login already is a member of the role.
    static QStringList ComandosPendentes(const QString& conexao);
};
