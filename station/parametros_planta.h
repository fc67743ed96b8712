// The plant parameters the registration steps read, for the company of the station's line: one
// prepared statement, its result kept while the parameters do not change; and the server's time
// of the box in hand.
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
    // The server's time of the box in hand, read with its first statement; the steps read the
    // server's clock itself while none is given.
    void DefinirDataServidor(const QDateTime& agora) { FDataServidor = agora; }
    QDateTime DataServidorCaixa() const;
    // That time as "HH:mm", the transaction's hour.
    QString HoraTransacao() const;
    // The production day at the server's clock: yesterday while the plant's day has not started
    // (the transaction's hour before hora_inicio_dia), else today; at 00:00:00. Today while the
    // parameters are closed.
    QDateTime DiaProducao() const;
    void Desconectar() { Q_Parametros.Desconectar(); }

private:
    QString FConexao;
    const TJanelaEstacao& FJanela;
    TQuery Q_Parametros;
    QDateTime FDataServidor;
};

// A column of the current row of Q; Null while Q is closed.
TCampo CampoAberto(const TQuery& q, const QString& coluna);
