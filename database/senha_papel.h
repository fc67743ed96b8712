// The password of the stations' database role VERTO_USER, stored salted and hashed on the
// server (verto.senha_papel): the check a station makes before it enables the role, and its
// storage by "estacao db init" from the installation's configuration.
#pragma once

#include <QString>

class TSenhaPapel {
public:
    static const QString Papel;

    // Whether SENHA is the role's stored password; false when the database stores none.
    static bool Confere(const QString& conexao, const QString& senha);
    // Whether the database stores a password for the role.
    static bool Existe(const QString& conexao);
    // Stores SENHA as the role's password, with a fresh salt. Needs the schema owner's login.
    static void Definir(const QString& conexao, const QString& senha);
    // What the operator reads when the role password is refused: where the installation sets it.
    static QString MensagemRecusada();
};
