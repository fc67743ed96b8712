// Production order choice of a box: which order and item of the line and production day the box
// counts against, the product's details with that item, and the item's closing once its planned
// quantity has been produced.
#include "thread_leitura.h"

#include "consultas_servidor.h"
#include "erros_caixa.h"

namespace {

// IN-list key of the candidate orders.
constexpr int ChaveOrdensCandidatas = 9;


// Binds the number of CAMPO, or Null when it is empty.
void LigarNumero(TParametro& parametro, const TCampo& campo)
{
    // Zero is bound and then cleared, so the parameter ends as Null, not as the number 0.
    if (campo.IsNull())
        parametro.AsFloat(0).Clear();
    else
        parametro.AsFloat(campo.AsFloat());
}

} // namespace

// Runs in a fixed order: choose the order, open the product's details with it, check the item's
// situation, then calculate. Each failed step leaves its error in vERRO and returns, so the
// calculations run only with a details row open. An empty or "0" code returns with the box
// untouched.
void TThreadLeitura::BuscaProduto(const QString& codigo)
{
    if (codigo.isEmpty() || codigo == "0")
        return;
    BuscaOrdemProducao(codigo);
    Q_DetalhesProduto.Close();
    const double ordem = OrdemEscolhida();
    if (ordem == 0) {
        Q_DetalhesProduto.ParamByName("ordem_producao").AsFloat(0);
        FCaixa.vERRO = ErrosCaixa::ERRO_0006;
        return;
    }
    // Fixed notation without decimals keeps large numbers whole: the default format would turn
    // 1234567 into "1.23457e+06".
    FCaixa.numero_op = QString::number(ordem, 'f', 0);
    // An order was found, so an earlier error is dropped here, before the checks below can set
    // their own.
    FCaixa.vERRO.clear();
    AbrirDetalhesProduto(ordem, codigo);
    // Without the product's row there are no limits, dates nor tare to store the box with.
    if (Q_DetalhesProduto.IsEmpty()) {
        FCaixa.vERRO = ErrosCaixa::ERRO_0006;
        return;
    }
    if (!VerificarSituacaoItem())
        return;
    FCaixa.idioma_padrao = Q_DetalhesProduto.FieldByName("id_idioma").AsFloat();
    FCaixa.FSequencialProduto = Q_DetalhesProduto.FieldByName("sequencial_produto").AsString();
    CalculaValoresProduto();
    CalculaTara();
    CalculaControlePecas();
}

void TThreadLeitura::BuscaOrdemProducao(const QString& codigo)
{
    // For "RE" no order query is reopened, so OrdemEscolhida answers from whatever Q_OrdemProducao
    // already holds.
    if (FCaixa.Operacao == "RE")
        return;
    Q_OrdemProducaoDefault.Close();
    Q_Prioridade_OP.Close();
    AbrirOrdemProducaoDefault(codigo);
    if (UsaOrdemPadrao()) {
        FCaixa.generica = Q_OrdemProducaoDefault.FieldByName("generica").AsFloat();
        PreencherOrdensCandidatas(Q_OrdemProducaoDefault);
    } else {
        AbrirPrioridadeOP();
        if (!Q_Prioridade_OP.Eof() && !Q_Prioridade_OP.FieldByName("id_tabela_pcp").IsNull())
            FCaixa.generica = Q_Prioridade_OP.FieldByName("generica").AsFloat();
        else
            BuscaOrdemPrioridade();
        PreencherOrdensCandidatas(Q_Prioridade_OP);
    }
    // Opened after either branch has filled the candidate list; the first row of this query is the
    // order chosen.
    AbrirOrdemProducao();
    if (OrdemEscolhida() == 0)
        FCaixa.vERRO = ErrosCaixa::ERRO_0006;
}

void TThreadLeitura::BuscaOrdemPrioridade()
{
    Q_Prioridade_OP.Close();
    // Only the product code is bound again, now trimmed of surrounding blanks; line and process
    // are those AbrirPrioridadeOP set. When this search finds no order either, generica keeps its
    // former value.
    Q_Prioridade_OP.ParamByName("codigo_produto").AsString(FCaixa.FCodigoProduto.trimmed());
    Q_Prioridade_OP.Open();
    Q_Prioridade_OP.First();
    if (!Q_Prioridade_OP.Eof() && !Q_Prioridade_OP.FieldByName("id_tabela_pcp").IsNull())
        FCaixa.generica = Q_Prioridade_OP.FieldByName("generica").AsFloat();
}

// Relies on Q_DetalhesProduto being open on the box's product, as BuscaProduto leaves it: the
// unit, the item and the sequence all come from there. Unit "U" selects the progress query in
// units, and any other unit the one by weight.
void TThreadLeitura::VerificaQuantidadeProduzida()
{
    TQuery& progresso = Q_DetalhesProduto.FieldByName("tipo_unidade_medida").AsString() == "U"
                            ? Q_ProgressoItemUnidades
                            : Q_ProgressoItemPeso;
    progresso.Close();
    LigarNumero(progresso.ParamByName("id_item_tabela_pcp"),
                Q_DetalhesProduto.FieldByName("id_item_tabela_pcp"));
    progresso.ParamByName("codigo_produto").AsString(FCaixa.FCodigoProduto);
    progresso.Open();
    // Without the item's progress there is nothing to measure the item against.
    if (progresso.IsEmpty())
        return;
    // The item stays open only while the plan exceeds what was produced: with 100 planned, 99
    // returns here, while 100 or 101 goes on to close it.
    if (progresso.FieldByName("quantidade_produzir").AsFloat()
        > progresso.FieldByName("quantidade_produzida").AsFloat())
        return;
    LigarNumero(Q_FechaItem.ParamByName("id_item_tabela_pcp"),
                Q_DetalhesProduto.FieldByName("id_item_tabela_pcp"));
    LigarNumero(Q_FechaItem.ParamByName("sequencial_produto"),
                Q_DetalhesProduto.FieldByName("sequencial_produto"));
    Q_FechaItem.ExecSQL();
}

// Zero stands for no order, whether the query is not open or has no row; callers compare with 0
// instead of checking the query.
double TThreadLeitura::OrdemEscolhida() const
{
    if (!Q_OrdemProducao.Active() || Q_OrdemProducao.Eof())
        return 0;
    return Q_OrdemProducao.FieldByName("ID_TABELA_PCP").AsFloat();
}

void TThreadLeitura::AbrirOrdemProducaoDefault(const QString& codigo)
{
    // Both the box's product code and the argument must be filled; if either is empty, the search
    // runs with product "0".
    const bool comProduto = !FCaixa.FCodigoProduto.isEmpty() && !codigo.isEmpty();
    Q_OrdemProducaoDefault.ParamByName("codigo_empresa").AsFloat(Janela().LinhaSelecionada().codigoEmpresa);
    Q_OrdemProducaoDefault.ParamByName("codigo_produto").AsString(comProduto ? codigo : QStringLiteral("0"));
    Q_OrdemProducaoDefault.ParamByName("id_linha_producao").AsInteger(FCaixa.vLinhaProducao);
    Q_OrdemProducaoDefault.ParamByName("id_processo").AsFloat(Janela().ProcessoAtual().idProcesso);
    ReabrirParametros();
    Q_OrdemProducaoDefault.ParamByName("data").AsDateTime(DiaProducao());
    Q_OrdemProducaoDefault.Open();
    Q_OrdemProducaoDefault.First();
}

// A row with a null id_tabela_pcp counts as no default order. Operation "I" goes to the priority
// search even when a default exists.
bool TThreadLeitura::UsaOrdemPadrao() const
{
    return !Q_OrdemProducaoDefault.Eof() && !Q_OrdemProducaoDefault.FieldByName("id_tabela_pcp").IsNull()
           && FCaixa.Operacao != "I";
}

void TThreadLeitura::AbrirPrioridadeOP()
{
    Q_Prioridade_OP.ParamByName("id_linha_producao").AsInteger(FCaixa.vLinhaProducao);
    Q_Prioridade_OP.ParamByName("codigo_produto").AsString(FCaixa.FCodigoProduto);
    Q_Prioridade_OP.ParamByName("id_processo").AsFloat(Janela().ProcessoAtual().idProcesso);
    Q_Prioridade_OP.Open();
    Q_Prioridade_OP.First();
}

void TThreadLeitura::PreencherOrdensCandidatas(TQuery& consulta)
{
    // The list is emptied first, so orders put under this key for an earlier box do not remain
    // candidates.
    LimpaClausulaIn(FConexao, ChaveOrdensCandidatas);
    for (consulta.First(); !consulta.Eof(); consulta.Next())
        InsereClausulaIn(FConexao, ChaveOrdensCandidatas, consulta.FieldByName("id_tabela_pcp").AsFloat());
    // The loop leaves the query past its last row, so it is put back on the first.
    consulta.First();
}

void TThreadLeitura::AbrirOrdemProducao()
{
    Q_OrdemProducao.Close();
    Q_OrdemProducao.ParamByName("codigo_produto").AsString(FCaixa.FCodigoProduto);
    Q_OrdemProducao.ParamByName("id_linha_producao").AsInteger(FCaixa.vLinhaProducao);
    Q_OrdemProducao.Open();
    Q_OrdemProducao.First();
}

// Does not close the query itself: BuscaProduto has closed it before the new values are bound. The
// item comes from the current row of Q_OrdemProducao, so the order must already be chosen.
void TThreadLeitura::AbrirDetalhesProduto(double ordem, const QString& codigo)
{
    Q_DetalhesProduto.ParamByName("ordem_producao").AsFloat(ordem);
    LigarNumero(Q_DetalhesProduto.ParamByName("id_item_tabela_pcp"),
                Q_OrdemProducao.FieldByName("ID_ITEM_TABELA_PCP"));
    Q_DetalhesProduto.ParamByName("codigo_produto").AsString(codigo);
    Q_DetalhesProduto.ParamByName("origem").AsString(FCaixa.Origem);
    Q_DetalhesProduto.Open();
    Q_DetalhesProduto.First();
}

bool TThreadLeitura::VerificarSituacaoItem()
{
    Q_SituacaoItem.Close();
    Q_SituacaoItem.ParamByName("id_item_tabela_pcp")
        .AsInteger(Q_DetalhesProduto.FieldByName("id_item_tabela_pcp").AsInteger());
    Q_SituacaoItem.Open();
    // Situation "C" refuses the box with ERRO_0016, and vIdProcesso is then left as it was.
    if (Q_SituacaoItem.FieldByName("situacao").AsString() == "C") {
        FCaixa.vERRO = ErrosCaixa::ERRO_0016;
        return false;
    }
    FCaixa.vIdProcesso = Q_SituacaoItem.FieldByName("id_processo").AsFloat();
    return true;
}
