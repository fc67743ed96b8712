/*
 * Keeps the plant's parameter row open between boxes and derives times and the production day for
 * the registration steps. Campo opens the row on first use, but DiaProducao only looks at a row
 * that is already open. Every time comes from DataServidorCaixa, which prefers the time set for
 * the box to a new query.
 */
#include "parametros_planta.h"

#include "comandos_estacao.h"
#include "consultas_servidor.h"

TParametrosPlanta::TParametrosPlanta(const QString& conexao, const TJanelaEstacao& janela)
    : FConexao(conexao), FJanela(janela), Q_Parametros(conexao, Comandos::Parametros())
{
    Q_Parametros.ManterResultado();
}

void TParametrosPlanta::ReabrirParametros()
{
    Q_Parametros.Close();
    Q_Parametros.ParamByName("codigo_empresa").AsFloat(FJanela.LinhaSelecionada().codigoEmpresa);
    Q_Parametros.Open();
}

TCampo TParametrosPlanta::Campo(const QString& coluna)
{
    if (!Q_Parametros.Active())
        ReabrirParametros();
    return Q_Parametros.FieldByName(coluna);
}

QDateTime TParametrosPlanta::DataServidorCaixa() const
{
    return FDataServidor.isValid() ? FDataServidor : DataServidor(FConexao);
}

QString TParametrosPlanta::HoraTransacao() const
{
    return DataServidorCaixa().toString("HH:mm");
}

QDateTime TParametrosPlanta::DiaProducao() const
{
    const QDateTime agora = DataServidorCaixa();
    const QDate hoje = agora.date();
    if (!Q_Parametros.Active())
        return hoje.startOfDay();
    const QString inicioDia = Q_Parametros.FieldByName("hora_inicio_dia").AsString();
    const QString horaTransacao = agora.toString("HH:mm");
    // Compares text, which works while both sides are zero-padded "HH:mm": with a start of
    // "06:00", "05:59" gives yesterday and "06:00" gives today.
    if (!inicioDia.isEmpty() && horaTransacao < inicioDia)
        return hoje.addDays(-1).startOfDay();
    return hoje.startOfDay();
}

TCampo CampoAberto(const TQuery& q, const QString& coluna)
{
    if (!q.Active())
        return TCampo(coluna, QVariant());
    return q.FieldByName(coluna);
}
