/*
 * Finds the production order a box counts against and opens the product's details for it. The
 * line's default order is tried first, then the prioritised ones; the orders found become the
 * candidate list of Q_OrdemProducao, whose first row is the choice. The four queries are shared
 * state: each step reads the row an earlier one left current, and they stay open for the
 * accessors' callers. The steps therefore depend on their order.
 */
#include "escolha_ordem.h"

#include "comandos_estacao.h"
#include "dialeto.h"
#include "erros_caixa.h"

namespace {

// Binds the number of CAMPO, or Null when it is empty.
void LigarNumero(TParametro& parametro, const TCampo& campo)
{
    // A null field is bound as Null, not 0, so the statement can tell a missing number from a real
    // zero.
    if (campo.IsNull())
        parametro.AsFloat(0).Clear();
    else
        parametro.AsFloat(campo.AsFloat());
}

} // namespace

// The parameters and the window are kept as references, so both must outlive this object.
TEscolhaOrdem::TEscolhaOrdem(const QString& conexao, TParametrosPlanta& parametros, const TJanelaEstacao& janela)
    : FConexao(conexao),
      FParametros(parametros),
      FJanela(janela),
      Q_OrdemProducaoDefault(conexao, Comandos::OrdemProducaoDefault()),
      Q_Prioridade_OP(conexao, Comandos::PrioridadeOP()),
      Q_OrdemProducao(conexao, Comandos::OrdemProducao()),
      Q_DetalhesProduto(conexao, Comandos::DetalhesProduto())
{
    Q_OrdemProducaoDefault.ManterResultado();
}

void TEscolhaOrdem::Desconectar()
{
    // A query added to the class must join this list, or Desconectar leaves it out.
    for (TQuery* q : {&Q_OrdemProducaoDefault, &Q_Prioridade_OP, &Q_OrdemProducao, &Q_DetalhesProduto})
        q->Desconectar();
}

bool TEscolhaOrdem::BuscaProduto(TCaixa& caixa, const QString& codigo)
{
    // Returns before any query is closed, so the accessors still show the previous choice and
    // vERRO is untouched.
    if (codigo.isEmpty() || codigo == "0")
        return false;
    BuscaOrdemProducao(caixa, codigo);
    // Closed before the order is checked, so a box without an order does not leave the previous
    // product's details open.
    Q_DetalhesProduto.Close();
    const double ordem = OrdemEscolhida();
    // Zero stands for no order, as OrdemEscolhida returns it for a closed or empty query.
    if (ordem == 0) {
        Q_DetalhesProduto.ParamByName("ordem_producao").AsFloat(0);
        caixa.vERRO = ErrosCaixa::ERRO_0006;
        return false;
    }
    // Format 'f' without decimals writes 1234567 as "1234567"; the default format would give
    // "1.23457e+06".
    caixa.numero_op = QString::number(ordem, 'f', 0);
    // Drops an error left from an earlier attempt, now that an order exists. The checks below may
    // set a new one.
    caixa.vERRO.clear();
    AbrirDetalhesProduto(caixa, ordem, codigo);
    // Without the product's row there are no limits, dates nor tare to store the box with.
    if (Q_DetalhesProduto.IsEmpty()) {
        caixa.vERRO = ErrosCaixa::ERRO_0006;
        return false;
    }
    // For a concluded item the box already has numero_op, but its language, product sequence and
    // vIdProcesso keep their former values.
    if (!VerificarSituacaoItem(caixa))
        return false;
    caixa.idioma_padrao = Q_DetalhesProduto.FieldByName("id_idioma").AsFloat();
    caixa.FSequencialProduto = Q_DetalhesProduto.FieldByName("sequencial_produto").AsString();
    return true;
}

void TEscolhaOrdem::BuscaOrdemProducao(TCaixa& caixa, const QString& codigo)
{
    // For "RE" no query is reopened, and BuscaProduto goes on with the row Q_OrdemProducao already
    // stands on.
    if (caixa.Operacao == "RE")
        return;
    // Both are closed even though one may suffice: when the default order decides, Prioridade()
    // must not show an earlier box's rows.
    Q_OrdemProducaoDefault.Close();
    Q_Prioridade_OP.Close();
    AbrirOrdemProducaoDefault(caixa, codigo);
    if (UsaOrdemPadrao(caixa)) {
        caixa.generica = Q_OrdemProducaoDefault.FieldByName("generica").AsFloat();
        PreencherOrdensCandidatas(Q_OrdemProducaoDefault);
    } else {
        AbrirPrioridadeOP(caixa);
        if (!Q_Prioridade_OP.Eof() && !Q_Prioridade_OP.FieldByName("id_tabela_pcp").IsNull())
            caixa.generica = Q_Prioridade_OP.FieldByName("generica").AsFloat();
        else
            BuscaOrdemPrioridade(caixa);
        // Takes the rows of whichever search ran last, since BuscaOrdemPrioridade reopens this
        // same query.
        PreencherOrdensCandidatas(Q_Prioridade_OP);
    }
    AbrirOrdemProducao(caixa);
    if (OrdemEscolhida() == 0)
        caixa.vERRO = ErrosCaixa::ERRO_0006;
}

// Repeats the priority search with the product code trimmed, for example "123 " as "123". Only the
// code is bound here, so AbrirPrioridadeOP must have bound the line and process first. Without a
// usable row, generica keeps its value.
void TEscolhaOrdem::BuscaOrdemPrioridade(TCaixa& caixa)
{
    Q_Prioridade_OP.Close();
    Q_Prioridade_OP.ParamByName("codigo_produto").AsString(caixa.FCodigoProduto.trimmed());
    Q_Prioridade_OP.Open();
    Q_Prioridade_OP.First();
    if (!Q_Prioridade_OP.Eof() && !Q_Prioridade_OP.FieldByName("id_tabela_pcp").IsNull())
        caixa.generica = Q_Prioridade_OP.FieldByName("generica").AsFloat();
}

// Reads the current row, so a caller that moves Ordem() changes the answer.
double TEscolhaOrdem::OrdemEscolhida() const
{
    if (!Q_OrdemProducao.Active() || Q_OrdemProducao.Eof())
        return 0;
    return Q_OrdemProducao.FieldByName("ID_TABELA_PCP").AsFloat();
}

void TEscolhaOrdem::AbrirOrdemProducaoDefault(const TCaixa& caixa, const QString& codigo)
{
    // CODIGO is bound only if the box has a product code too: with FCodigoProduto empty, a CODIGO
    // of "55" is still bound as "0".
    const bool comProduto = !caixa.FCodigoProduto.isEmpty() && !codigo.isEmpty();
    Q_OrdemProducaoDefault.ParamByName("codigo_empresa").AsFloat(FJanela.LinhaSelecionada().codigoEmpresa);
    Q_OrdemProducaoDefault.ParamByName("codigo_produto").AsString(comProduto ? codigo : QStringLiteral("0"));
    Q_OrdemProducaoDefault.ParamByName("id_linha_producao").AsInteger(caixa.vLinhaProducao);
    Q_OrdemProducaoDefault.ParamByName("id_processo").AsFloat(FJanela.ProcessoAtual().idProcesso);
    // Reopened before DiaProducao is asked, so that the day is taken after the refresh.
    FParametros.ReabrirParametros();
    Q_OrdemProducaoDefault.ParamByName("data").AsDateTime(FParametros.DiaProducao());
    Q_OrdemProducaoDefault.Open();
    Q_OrdemProducaoDefault.First();
}

bool TEscolhaOrdem::UsaOrdemPadrao(const TCaixa& caixa) const
{
    // A row alone is not enough, as its order may be null. The end test comes first so that no
    // field is read without a row.
    return !Q_OrdemProducaoDefault.Eof() && !Q_OrdemProducaoDefault.FieldByName("id_tabela_pcp").IsNull()
           && caixa.Operacao != "I";
}

void TEscolhaOrdem::AbrirPrioridadeOP(const TCaixa& caixa)
{
    Q_Prioridade_OP.ParamByName("id_linha_producao").AsInteger(caixa.vLinhaProducao);
    Q_Prioridade_OP.ParamByName("codigo_produto").AsString(caixa.FCodigoProduto);
    Q_Prioridade_OP.ParamByName("id_processo").AsFloat(FJanela.ProcessoAtual().idProcesso);
    Q_Prioridade_OP.Open();
    Q_Prioridade_OP.First();
}

void TEscolhaOrdem::PreencherOrdensCandidatas(TQuery& consulta)
{
    QList<double> ordens;
    for (consulta.First(); !consulta.Eof(); consulta.Next())
        ordens.append(consulta.FieldByName("id_tabela_pcp").AsFloat());
    // The loop ends past the last row; going back lets later readers of this query find its first
    // row again.
    consulta.First();
    Q_OrdemProducao.ParamByName("ordens").AsString(TextoListaNumeros(ordens));
}

void TEscolhaOrdem::AbrirOrdemProducao(const TCaixa& caixa)
{
    Q_OrdemProducao.Close();
    Q_OrdemProducao.ParamByName("codigo_produto").AsString(caixa.FCodigoProduto);
    Q_OrdemProducao.ParamByName("id_linha_producao").AsInteger(caixa.vLinhaProducao);
    Q_OrdemProducao.Open();
    Q_OrdemProducao.First();
}

void TEscolhaOrdem::AbrirDetalhesProduto(const TCaixa& caixa, double ordem, const QString& codigo)
{
    Q_DetalhesProduto.ParamByName("ordem_producao").AsFloat(ordem);
    // Comes from the current row of Q_OrdemProducao, so that query must still stand on the chosen
    // order.
    LigarNumero(Q_DetalhesProduto.ParamByName("id_item_tabela_pcp"),
                Q_OrdemProducao.FieldByName("ID_ITEM_TABELA_PCP"));
    Q_DetalhesProduto.ParamByName("codigo_produto").AsString(codigo);
    Q_DetalhesProduto.ParamByName("origem").AsString(caixa.Origem);
    Q_DetalhesProduto.Open();
    Q_DetalhesProduto.First();
}

bool TEscolhaOrdem::VerificarSituacaoItem(TCaixa& caixa)
{
    if (Q_DetalhesProduto.FieldByName("situacao_item").AsString() == "C") {
        caixa.vERRO = ErrosCaixa::ERRO_0016;
        return false;
    }
    // Reached only for an item that is not concluded, so a refused box does not take over its
    // process.
    caixa.vIdProcesso = Q_DetalhesProduto.FieldByName("id_processo_item").AsFloat();
    return true;
}
