// The plant parameters the registration steps read, for the company of the station's line: one
// prepared statement opened again when the company's parameters are asked for anew.
#pragma once

#include "janela_estacao.h"
#include "query.h"

#include <QDateTime>
#include <QString>

class TParametrosPlanta {
public:
    // The statement runs on the connection CONEXAO; the company is the one of JANELA's line.
    TParametrosPlanta(const QString& conexao, const TJanelaEstacao& janela);

    // Reopens the parameters for the company of the station's line.
    void ReabrirParametros();
    // A column of the parameters, opened when closed.
    TCampo Campo(const QString& coluna);
    // The production day at the server's clock: yesterday while the plant's day has not started
    // (hora_transacao before hora_inicio_dia), else today; at 00:00:00. Today while the
    // parameters are closed.
    QDateTime DiaProducao() const;
    void Desconectar() { Q_Parametros.Desconectar(); }

private:
    QString FConexao;
    const TJanelaEstacao& FJanela;
    TQuery Q_Parametros;
};

// A column of the current row of Q; Null while Q is closed.
TCampo CampoAberto(const TQuery& q, const QString& coluna);
