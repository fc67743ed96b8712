#include "separacao_lote.h"

#include "comandos_estacao.h"
#include "consultas_servidor.h"
#include "erros_caixa.h"

#include <cmath>
#include <limits>

using namespace ErrosCaixa;

namespace {

// Weights are compared to the gram, so that sums read back from the database compare as the
// weights that made them.
qint64 Gramas(double kg)
{
    return qRound64(kg * 1000);
}

// To the nearest integer, halves to even.
double ArredondarPar(double valor)
{
    const double inteiro = std::floor(valor);
    const double fracao = valor - inteiro;
    if (fracao != 0.5)
        return fracao < 0.5 ? inteiro : inteiro + 1;
    return std::fmod(inteiro, 2) == 0 ? inteiro : inteiro + 1;
}

// Lots belong to the production day.
QDateTime DiaLote(const TCaixaLote& caixa)
{
    return caixa.dataProducao.date().startOfDay();
}

// A column of the query's current row; 0 when it has no row or the value is null.
double Numero(const TQuery& q, const char* coluna)
{
    return q.IsEmpty() ? 0 : q.FieldByName(coluna).AsFloat();
}

QVariant ValorOuNulo(const TQuery& q, const char* coluna)
{
    return q.IsEmpty() ? QVariant() : q.FieldByName(coluna).Value();
}

} // namespace

TSeparacaoLote::TSeparacaoLote(const QString& conexao)
    : FConexao(conexao),
      Q_DestinoOP(conexao, Comandos::DestinoOP()),
      Q_BloqueiaDiaLote(conexao, Comandos::BloqueiaDiaLote()),
      Q_LoteSeparacao(conexao, Comandos::LoteSeparacao()),
      Q_PreEtiquetaQtdAmostra(conexao, Comandos::PreEtiquetaQtdAmostra()),
      Q_TotaisLoteSeparacao(conexao, Comandos::TotaisLoteSeparacao()),
      Q_PreEtiqueta(conexao, Comandos::PreEtiqueta()),
      Q_BuscaOPAtiva(conexao, Comandos::BuscaOPAtiva()),
      Q_AtualizaLoteSeparacao(conexao, Comandos::AtualizaLoteSeparacao()),
      Q_FechaLoteSeparacao(conexao, Comandos::FechaLoteSeparacao()),
      Q_UltimaSequenciaLote(conexao, Comandos::UltimaSequenciaLote()),
      Q_InsereLoteSeparacao(conexao, Comandos::InsereLoteSeparacao()),
      Q_AtualizaPreEtiqueta(conexao, Comandos::AtualizaPreEtiquetaLote())
{
    Q_DestinoOP.ManterResultado();
}

TResultadoLote TSeparacaoLote::Separar(const TCaixaLote& caixa)
{
    if (!AbrirDestino(caixa))
        return {};
    Q_BloqueiaDiaLote.ParamByName("data_lote").AsDateTime(DiaLote(caixa));
    Q_BloqueiaDiaLote.Open();
    LerLoteAtual(caixa);
    TResultadoLote resultado;
    resultado.erro = ControlarPesoOrdem(caixa);
    if (!resultado.erro.isEmpty())
        return resultado;
    const QDateTime agora = DataServidor(FConexao);
    const TLugar lugar = DecidirLote(caixa, agora);
    PrepararPreEtiqueta(caixa, lugar, agora);
    if (Destino("utiliza_coleta_lote") == 1 && EscolherAmostra(lugar)) {
        MarcarAmostra(agora);
        resultado.erro = ERRO_0020;
    }
    Q_AtualizaPreEtiqueta.ParamByName("ultima_etiqueta_lote").AsInteger(UltimaDoLote(lugar) ? 1 : 0);
    Q_AtualizaPreEtiqueta.ExecSQL();
    resultado.gravado = true;
    return resultado;
}

bool TSeparacaoLote::AbrirDestino(const TCaixaLote& caixa)
{
    Q_DestinoOP.ParamByName("id_tabela_pcp").AsFloat(caixa.ordem);
    Q_DestinoOP.ParamByName("sequencial_produto").AsFloat(caixa.sequencialProduto);
    Q_DestinoOP.Open();
    return Destino("utiliza_separacao_lote") == 1;
}

double TSeparacaoLote::Destino(const char* coluna) const
{
    return Numero(Q_DestinoOP, coluna);
}

// The latest lot of the product and day, its samples and its boxes.
void TSeparacaoLote::LerLoteAtual(const TCaixaLote& caixa)
{
    FAtual = {};
    AbrirLote(caixa, 0);
    Q_PreEtiquetaQtdAmostra.ParamByName("id_lote_separacao").AsFloat(FAtual.id);
    Q_PreEtiquetaQtdAmostra.Open();
    FAtual.amostras = Numero(Q_PreEtiquetaQtdAmostra, "qtd_amostras");
    LerTotaisLote();
}

// Over every box of the lot, so that two orders (or lines) filling it share its weight, its
// samples and its label sequence.
void TSeparacaoLote::LerTotaisLote()
{
    TQuery& q = Q_TotaisLoteSeparacao;
    q.ParamByName("id_lote_separacao").AsFloat(FAtual.id);
    q.Open();
    FAtual.peso = Numero(q, "TOTAL_PESO_LIQUIDO");
    FAtual.ultimaSequencia = Numero(q, "ULTIMA_SEQUENCIA");
    FAtual.amostrasAutomaticas = Numero(q, "TOTAL_AMOSTRA_AUTOMATICA");
    FAtual.media = Numero(q, "MEDIA_PESO_LIQUIDO");
    if (!q.IsEmpty())
        FAtual.ultimaCriacao = q.FieldByName("ULTIMA_CRIACAO").AsDateTime();
}

// Fewer samples than planned; a lot that holds more (samples marked by hand, or taken when each
// order counted its own) lacks none, and can close.
bool TSeparacaoLote::FaltamAmostras() const
{
    return FAtual.amostras < FAtual.totalAmostras;
}

void TSeparacaoLote::AbrirLote(const TCaixaLote& caixa, double id)
{
    Q_LoteSeparacao.ParamByName("data_producao").AsDateTime(DiaLote(caixa));
    Q_LoteSeparacao.ParamByName("sequencial_produto").AsFloat(caixa.sequencialProduto);
    Q_LoteSeparacao.ParamByName("id_lote_separacao").AsFloat(id);
    Q_LoteSeparacao.Open();
    FAtual.id = Numero(Q_LoteSeparacao, "id_lote_separacao");
    FAtual.limite = Numero(Q_LoteSeparacao, "peso_limite_lote");
    FAtual.produzido = Numero(Q_LoteSeparacao, "peso_produzido");
    FAtual.totalAmostras = Numero(Q_LoteSeparacao, "total_amostras");
}

void TSeparacaoLote::AbrirVista(const TCaixaLote& caixa, double preEtiqueta, double ordem)
{
    Q_PreEtiqueta.ParamByName("SEQUENCIAL_PRODUTO").AsFloat(caixa.sequencialProduto);
    Q_PreEtiqueta.ParamByName("ID_PRE_ETIQUETA").AsFloat(preEtiqueta);
    Q_PreEtiqueta.ParamByName("ID_TABELA_PCP").AsFloat(ordem);
    Q_PreEtiqueta.ParamByName("DATA_PRODUCAO").AsDateTime(DiaLote(caixa));
    Q_PreEtiqueta.Open();
}

// An order that controls its lots may not pass its programmed weight, nor start while another
// order of the destination on the line still has weight to pack. The order's weight and average
// box are those of its own boxes in its latest lot.
QString TSeparacaoLote::ControlarPesoOrdem(const TCaixaLote& caixa)
{
    if (Destino("controle_lote_por_op") != 1)
        return {};
    AbrirVista(caixa, 0, caixa.ordem);
    if (FAtual.id != 0
        && Gramas(Numero(Q_PreEtiqueta, "TOTAL_PESO_LIQUIDO") + caixa.peso)
               > Gramas(Destino("quantidade_produzir")))
        return ERRO_0021;
    return ProcurarOrdemPorConcluir(caixa, Numero(Q_PreEtiqueta, "MEDIA_PESO_LIQUIDO"));
}

QString TSeparacaoLote::ProcurarOrdemPorConcluir(const TCaixaLote& caixa, double media)
{
    TQuery& q = Q_BuscaOPAtiva;
    q.ParamByName("sequencial_produto").AsFloat(caixa.sequencialProduto);
    q.ParamByName("id_linha_producao").AsFloat(caixa.linha);
    q.ParamByName("id_destino_abate").AsFloat(Destino("id_destino_abate"));
    q.ParamByName("data_producao").AsDateTime(DiaLote(caixa));
    q.Open();
    QString erro;
    for (q.First(); !q.Eof(); q.Next()) {
        const double ordem = q.FieldByName("ID_TABELA_PCP").AsFloat();
        const double restante = q.FieldByName("RESTANTE").AsFloat();
        if (ordem == caixa.ordem && Gramas(restante) < Gramas(caixa.peso))
            return ERRO_0021;
        if (ordem != caixa.ordem && Gramas(restante) > Gramas(media)
            && Gramas(q.FieldByName("peso_liquido").AsFloat()) > 0)
            erro = Erro0022(ordem, restante);
    }
    return erro;
}

// The box stays in the current lot while the lot has room for it (or still lacks samples) and
// the lot's last box is recent enough; otherwise it opens a new lot.
TSeparacaoLote::TLugar TSeparacaoLote::DecidirLote(const TCaixaLote& caixa, const QDateTime& agora)
{
    const double decorrido = FAtual.ultimaCriacao.isValid()
                                 ? FAtual.ultimaCriacao.msecsTo(agora) / 86400000.0
                                 : std::numeric_limits<double>::infinity();
    const bool cabe = Gramas(FAtual.peso + caixa.peso) <= Gramas(FAtual.limite);
    if (FAtual.id != 0 && (cabe || FaltamAmostras()) && decorrido <= Destino("tempo_parada_lote"))
        return ManterLote(caixa);
    return AbrirNovoLote(caixa);
}

TSeparacaoLote::TLugar TSeparacaoLote::ManterLote(const TCaixaLote& caixa)
{
    const bool fecha = Gramas(FAtual.peso + caixa.peso + FAtual.media) > Gramas(FAtual.limite);
    Q_AtualizaLoteSeparacao.ParamByName("peso_produzido").AsFloat(FAtual.produzido + caixa.peso);
    Q_AtualizaLoteSeparacao.ParamByName("situacao").AsString(fecha ? "F" : "A");
    Q_AtualizaLoteSeparacao.ParamByName("id_lote_separacao").AsFloat(FAtual.id);
    Q_AtualizaLoteSeparacao.ExecSQL();
    return {FAtual.id, FAtual.ultimaSequencia + 1, FAtual.amostrasAutomaticas, FAtual.produzido};
}

TSeparacaoLote::TLugar TSeparacaoLote::AbrirNovoLote(const TCaixaLote& caixa)
{
    if (FAtual.id != 0) {
        Q_FechaLoteSeparacao.ParamByName("id_lote_separacao").AsFloat(FAtual.id);
        Q_FechaLoteSeparacao.ExecSQL();
    }
    Q_UltimaSequenciaLote.ParamByName("data_lote").AsDateTime(DiaLote(caixa));
    Q_UltimaSequenciaLote.Open();
    const double sequencia = Numero(Q_UltimaSequenciaLote, "sequencia_lote") + 1;
    const double id = ProximoValorSequencia(FConexao, "verto_pcp.sq_lote_separacao");
    TQuery& q = Q_InsereLoteSeparacao;
    q.ParamByName("id_lote_separacao").AsFloat(id);
    q.ParamByName("codigo_empresa").AsFloat(caixa.empresa);
    q.ParamByName("data_lote").AsDateTime(DiaLote(caixa));
    q.ParamByName("sequencial_produto").AsFloat(caixa.sequencialProduto);
    q.ParamByName("sequencia_lote").AsFloat(sequencia);
    q.ParamByName("peso_limite_lote").AsFloat(Destino(Destino("controle_lote_por_op") == 1
                                                          ? "quantidade_produzir"
                                                          : "qtde_maxima_kg_lote"));
    q.ParamByName("peso_produzido").AsFloat(caixa.peso);
    q.ParamByName("total_amostras").AsFloat(Destino("coleta_primeira_caixa_lote")
                                            + Destino("coleta_ultima_caixa_lote")
                                            + Destino("qtde_caixa_coleta_lote"));
    q.ExecSQL();
    AbrirLote(caixa, id);
    return {id, 1, 0, caixa.peso};
}

// First box of the lot, last box (the next average box reaches the lot's limit or the order's
// quantity), or, with random sampling, the box at which the lot's weight reaches the next of
// its evenly spread marks.
bool TSeparacaoLote::EscolherAmostra(const TLugar& lugar) const
{
    const qint64 comProxima = Gramas(lugar.produzido + FAtual.media);
    if (Destino("coleta_primeira_caixa_lote") == 1 && lugar.sequencia == 1)
        return true;
    if (Destino("coleta_ultima_caixa_lote") == 1
        && (comProxima == Gramas(FAtual.limite) || comProxima >= Gramas(Destino("quantidade_produzir"))))
        return true;
    return Destino("coleta_aleatoria_caixa_lote") == 1 && AmostraAleatoria(lugar);
}

bool TSeparacaoLote::AmostraAleatoria(const TLugar& lugar) const
{
    const double primeira = Destino("coleta_primeira_caixa_lote");
    const double partes = primeira + Destino("coleta_ultima_caixa_lote")
                          + Destino("qtde_caixa_coleta_lote") - 1;
    if (partes < 1)
        return false;
    double marca = ArredondarPar(FAtual.limite / partes);
    const double ordemAmostra = lugar.amostrasAutomaticas - primeira + 1;
    if (ordemAmostra > 1)
        marca *= ordemAmostra;
    return ArredondarPar(lugar.produzido) >= marca;
}

bool TSeparacaoLote::UltimaDoLote(const TLugar& lugar) const
{
    return !FaltamAmostras()
           || Gramas(lugar.produzido + FAtual.media) >= Gramas(Destino("quantidade_produzir"));
}

// The box's weight, lot and sequence; the sample marks it already had are kept.
void TSeparacaoLote::PrepararPreEtiqueta(const TCaixaLote& caixa, const TLugar& lugar,
                                         const QDateTime& agora)
{
    AbrirVista(caixa, caixa.preEtiqueta, 0);
    TQuery& q = Q_AtualizaPreEtiqueta;
    q.ParamByName("id_pre_etiqueta").AsFloat(caixa.preEtiqueta);
    q.ParamByName("peso_liquido").AsFloat(caixa.peso);
    q.ParamByName("tara").AsFloat(caixa.tara);
    q.ParamByName("pecas").AsFloat(caixa.pecas);
    q.ParamByName("id_lote_separacao").AsFloat(lugar.lote);
    q.ParamByName("data_criacao").AsDateTime(agora);
    q.ParamByName("sequencia_etiqueta").AsFloat(lugar.sequencia);
    q.ParamByName("id_tabela_pcp").AsFloat(caixa.ordem);
    q.ParamByName("amostra").AsString("N");
    q.ParamByName("amostra_automatica").Value(ValorOuNulo(Q_PreEtiqueta, "amostra_automatica"));
    q.ParamByName("data_separacao_amostra").Value(ValorOuNulo(Q_PreEtiqueta, "data_separacao_amostra"));
    q.ParamByName("user_separacao_amostra").Value(ValorOuNulo(Q_PreEtiqueta, "user_separacao_amostra"));
}

void TSeparacaoLote::MarcarAmostra(const QDateTime& agora)
{
    TQuery& q = Q_AtualizaPreEtiqueta;
    q.ParamByName("amostra").AsString("S");
    q.ParamByName("amostra_automatica").AsInteger(1);
    q.ParamByName("data_separacao_amostra").AsDateTime(agora);
    q.ParamByName("user_separacao_amostra").AsString(UsuarioAtual(FConexao));
}
