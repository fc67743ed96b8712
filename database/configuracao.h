// The station's configuration file (INI): where the database is and who the session is.
//
// [banco]  driver (sqlite | postgresql), caminho (SQLite folder), host, porta, nome, usuario,
//          arquivo_senha (file holding the database password), espera_bloqueio (seconds a
//          statement waits for a lock before it fails; default 10)
// [sessao] empresa, idioma, usuario (session user on SQLite), arquivo_senha_papel (file holding
//          the password of the database role VERTO_USER)
// [estacao] som_erro (sound file of the operator's error messages; default erro.wav beside the
//          program), reiniciar (1: a station stopped by an unexpected error starts again by
//          itself; default 1), intervalo_clp (ms between two polls of an Asuan PLC with no box
//          ready; default 20), tamanho_maximo_etiqueta (bytes a field-list label may reach; a
//          larger one is not printed; default 65536)
// [portas] COMn = device (the serial device a Windows port name stored in the database stands for,
//          such as COM3 = /dev/ttyUSB0)
// The environment variables ESTACAO_SENHA_BANCO and ESTACAO_SENHA_PAPEL, when set, take the place
// of the two files. Relative paths are taken from the configuration file's folder.
#pragma once

#include <QMap>
#include <QString>

enum class TDriverBanco { SQLite, PostgreSQL };

struct TConfiguracao {
    TDriverBanco driver = TDriverBanco::SQLite;
    QString caminho;          // SQLite: folder of the schema files
    QString host;             // PostgreSQL
    int porta = 5432;
    QString nome;             // PostgreSQL database name
    QString usuario;          // PostgreSQL login
    QString senha;            // never logged nor shown
    int empresa = 1;          // session company written to the host's session rows
    int idioma = 1;           // 1 Portuguese, 2 Spanish, 3 English
    QString usuarioSessao;    // SQLite: the user the database reports as connected (capitals)
    QString senhaPapel;       // role password; empty when not configured
    QString somErro;          // sound file of the error messages
    int esperaBloqueio = 10;  // seconds a statement waits for a lock
    bool reiniciar = true;    // restart the station after an unexpected error
    int intervaloClp = 20;    // ms between two polls of a PLC that has no box ready
    int tamanhoMaximoEtiqueta = 65536;  // bytes a field-list label may reach
    QMap<QString, QString> portas;  // Windows port name (upper case) -> serial device

    // Reads FILE; raises EErroConfiguracao with the reason when it cannot be used.
    static TConfiguracao Ler(const QString& arquivo);

    // The user the database reports as connected, in capitals: the login on PostgreSQL, the
    // session user on SQLite.
    QString UsuarioConectado() const;
};
