// The statement log of the process, for measurements: once a file is given, every statement run
// through a query (its connection, text and bound values) and every transaction step is appended
// to it, one JSON object a line, in the order they run.
#pragma once

#include <QString>
#include <vector>

class TParametro;

class TRegistroComandos {
public:
    // Starts the log in ARQUIVO (replaced); raises EErroConfiguracao when it cannot be written.
    static void Abrir(const QString& arquivo);
    static bool Ativo();
    // A statement with the values bound to its parameters.
    static void Registrar(const QString& conexao, const QString& sql,
                          const std::vector<const TParametro*>& parametros);
    // A transaction step: "iniciar", "confirmar" or "desfazer".
    static void RegistrarTransacao(const QString& conexao, const QString& passo);
};
