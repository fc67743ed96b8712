// The command line of the host program estacao.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

struct TOpcoes {
    enum class TComando { Estacao, IniciarBanco, ProximaPreEtiqueta, Ajuda };

    TComando comando = TComando::Estacao;
    QString configuracao;
    int linha = 0;            // 0: not given (required by ProximaPreEtiqueta)
    QDate data;               // invalid: not given
    bool iniciar = false;
    bool semTela = false;
    bool monitorar = false;
    bool reiniciar = false;
    QString registroComandos;  // empty: no statement log
    bool modal = true;
    bool demo = false;

    // Reads the arguments (without the program name); raises EErroConfiguracao on bad input.
    static TOpcoes Ler(const QStringList& argumentos);
    static QString Ajuda();
};
