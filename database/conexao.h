// Named database connections of the process. The host opens the plant's connection under a name;
// the plug-in adopts it by that name; each thread works on a clone of its own. Every query names
// the connection it runs on.
#pragma once

#include "configuracao.h"
#include "dialeto.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class TQuery;

class TConexao {
public:
    // Opens a connection under NOME from the configuration; raises EErroBanco with the server's
    // reason (never with the password) when it cannot.
    static void Abrir(const QString& nome, const TConfiguracao& configuracao);
    // As Abrir, but an SQLite database that does not exist yet is created (schema set-up).
    static void Criar(const QString& nome, const TConfiguracao& configuracao);
    // Opens a connection of its own on the parameters of ORIGEM, for the calling thread, and runs
    // the after-connect steps set with DefinirAoConectar.
    static void Clonar(const QString& origem, const QString& nome);
    static void Fechar(const QString& nome);
    static bool Aberta(const QString& nome);
    // Whether connection NOME answers a trivial statement; when it does not (the server was
    // restarted or the link dropped), it is opened again on the same parameters, with the
    // after-connect steps, and its queries prepare their statements again. False while the
    // server does not answer.
    static bool Restabelecer(const QString& nome);
    // Changes each time the connection NOME is opened again (queries prepared before are stale).
    static quint64 Geracao(const QString& nome);

    static QSqlDatabase Banco(const QString& nome);
    static std::shared_ptr<const TDialeto> Dialeto(const QString& nome);
    static TConfiguracao Configuracao(const QString& nome);

    // Steps run on every connection of its own that Clonar opens (the session module's role,
    // formats and company).
    static void DefinirAoConectar(std::function<void(const QString& nome)> passos);

    // The query of connection NOME for the statement text SQL, prepared the first time and kept
    // until the connection closes, for the short questions asked again for every box. Only the
    // connection's own thread uses it; its parameters keep the values of the last call.
    static TQuery& ConsultaPreparada(const QString& nome, const QString& sql);
    // The same for a statement that reads only the rarely-changing tables: its results are kept
    // while they do not change (TQuery::ManterResultado).
    static TQuery& ConsultaGuardada(const QString& nome, const QString& sql);

    static void IniciarTransacao(const QString& nome);
    static void Confirmar(const QString& nome);
    static void Desfazer(const QString& nome);
    // Runs PASSOS in one transaction of NOME: committed when they end, taken back when they raise
    // (the error they raised is raised again, also when taking back fails).
    static void ExecutarEmTransacao(const QString& nome, const std::function<void()>& passos);
};
