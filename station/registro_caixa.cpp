// The registration of one box: the checks of the box string, pre-label, line, weight and pieces,
// the production order, and the stock entry with its audit row, written together.
#include "thread_leitura.h"

#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "erros_caixa.h"
#include "string_caixa.h"
#include "texto_numero.h"

using namespace ErrosCaixa;

namespace {

const QString MensagemCaixaGerada = "Gerado Lote Entrada";

// A number as a bound value; Null when the text is not a number.
QVariant NumeroOuNulo(const QString& texto)
{
    double valor = 0;
    return LerNumero(texto, valor) ? QVariant(valor) : QVariant();
}

QVariant DataOuNulo(const QDateTime& data)
{
    return data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDateTime));
}

QVariant PositivoOuNulo(double valor)
{
    return valor > 0 ? QVariant(valor) : QVariant();
}

// The size of the audit row's text columns (string_plc, mensagem_erro), kept on both databases.
constexpr qsizetype TamanhoTextoAuditoria = 4000;

// A text that holds what the equipment or the reader sent, as the audit row keeps it: control
// characters (NUL among them, which the databases cannot keep) written as \xNN, and cut to the
// column's size.
QString TextoAuditoria(const QString& texto)
{
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto) {
        if (resultado.size() >= TamanhoTextoAuditoria)
            break;
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            resultado += QString("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
        else
            resultado += c;
    }
    resultado.truncate(TamanhoTextoAuditoria);
    if (!resultado.isEmpty() && resultado.back().isHighSurrogate())
        resultado.chop(1);
    return resultado;
}

// Takes back the box's transaction after an error; a connection already lost has nothing to take
// back, and the error that lost it is the one to report.
void DesfazerSemFalha(const QString& conexao)
{
    try {
        TConexao::Desfazer(conexao);
    } catch (const std::exception&) {
    }
}

// The number a text holds; 0 when it holds none.
double NumeroOuZero(const QString& texto)
{
    double valor = 0;
    return LerNumero(texto, valor) ? valor : 0;
}

} // namespace

bool TThreadLeitura::RegistrarCaixa()
{
    if (vERRO.isEmpty())
        LerCaixa();
    if (vERRO.isEmpty())
        VerificarPreEtiqueta();
    if (vERRO.isEmpty())
        VerificarPesoEPecas();
    if (vERRO.isEmpty())
        EscolherOrdemProducao();
    if (vERRO.isEmpty())
        VerificarLimites();
    return vERRO.isEmpty() && GravarCaixa();
}

// Product code and pre-label id of the box string (positions 1-9 and 10-19); either one empty,
// zero or not a number refuses the box.
void TThreadLeitura::LerCaixa()
{
    const std::optional<double> produto = StringCaixa::NumeroProduto(FRetorno);
    if (!produto) {
        vERRO = ERRO_0001;
        return;
    }
    FCodigoProduto = TextoNumero(*produto);
    FNumeroCaixa = StringCaixa::PreEtiqueta(FRetorno);
    if (!StringCaixa::NumeroPreEtiqueta(FRetorno))
        vERRO = ERRO_0001;
}

// The pre-label must be unused and exist, its line usable, and a sample it was chosen for
// collected.
void TThreadLeitura::VerificarPreEtiqueta()
{
    Q_CaixaUtilizada.ParamByName("id_pre_etiqueta").AsFloat(ConverterNumero(FNumeroCaixa, 0));
    Q_CaixaUtilizada.Open();
    if (Q_CaixaUtilizada.FieldByName("QTDE").AsInteger() > 0) {
        vERRO = ERRO_0005;
        return;
    }
    Monitoragem("Valida se existe a pré etiqueta e adiquire a linha de produção");
    Monitoragem("FNumeroCaixa: " + FNumeroCaixa);
    double id = 0;
    LerNumero(FNumeroCaixa, id);
    Q_PreEtiquetaCaixa.ParamByName("id_pre_etiqueta").AsFloat(id);
    Q_PreEtiquetaCaixa.Open();
    vLinhaProducao = 0;
    vEmpresa = 0;
    if (Q_PreEtiquetaCaixa.IsEmpty()) {
        vERRO = ERRO_0004;
        return;
    }
    vLinhaProducao = static_cast<int>(Q_PreEtiquetaCaixa.FieldByName("id_linha_producao").AsInteger());
    vEmpresa = Q_PreEtiquetaCaixa.FieldByName("codigo_empresa").AsFloat();
    Monitoragem("vLinhaProducao: " + TextoNumero(vLinhaProducao));
    Monitoragem("vEmpresa: " + TextoNumero(vEmpresa));
    VerificarLinha();
    if (Q_PreEtiquetaCaixa.FieldByName("amostra").AsString() == "S"
        && Q_PreEtiquetaCaixa.FieldByName("data_coleta_amostra").IsNull())
        vERRO = ERRO_0018;
}

void TThreadLeitura::VerificarLinha()
{
    Q_LinhaProducao.Close();
    Q_LinhaProducao.ParamByName("id_linha_producao").AsFloat(vLinhaProducao);
    Q_LinhaProducao.Open();
    if (Q_LinhaProducao.IsEmpty())
        vERRO = ERRO_0014;
    else
        vImprimiEtiquetaErro =
            static_cast<int>(Q_LinhaProducao.FieldByName("imprime_etiqueta_erro").AsInteger());
}

// Weight (position 26 on, grams) and piece count (positions 23-24) of the box string; a piece
// count that is not a number refuses the box as unread.
void TThreadLeitura::VerificarPesoEPecas()
{
    FTemperatura = StringCaixa::Temperatura(FRetorno);
    FTipoLinha = StringCaixa::TipoLinha(FRetorno);
    FPeso = StringCaixa::Gramas(FRetorno);
    Peso_Gravar = StringCaixa::PesoBruto(FRetorno).value_or(0);
    if (Peso_Gravar <= 0) {
        vERRO = ERRO_0002;
        return;
    }
    FPecas = StringCaixa::Pecas(FRetorno);
    if (!StringCaixa::NumeroPecas(FRetorno))
        vERRO = ERRO_0010;
    else if (vEsteira == "Asuan" && (FPecas.trimmed().isEmpty() || FPecas == "00"))
        vERRO = ERRO_0010;
}

// Process type and origin of the line, the order choice and the store of the box.
void TThreadLeitura::EscolherOrdemProducao()
{
    Operacao = Q_LinhaProducao.FieldByName("tipo_processo").AsString();
    v_origem = Operacao;
    if (Operacao == "D")
        Origem = "P";
    else if (QStringList{"E", "M", "I", "T"}.contains(Operacao))
        Origem = Operacao;

    const double almoxarifadoProcesso = Janela().ProcessoAtual().codigoAlmoxarifado;
    const TCampo almoxarifadoLinha = Q_LinhaProducao.FieldByName("codigo_almoxarifado_producao");
    producao = reprocessa = reimpressao = false;
    if (!utiliza_rendimento)
        utiliza_rendimento = ValorConfiguracao(Conexao(), "utiliza_rendimento").toDouble();

    Monitoragem("Inicio procedure BuscaProduto - CodigoProduto: " + FCodigoProduto);
    BuscaProduto(FCodigoProduto);
    Monitoragem("Fim procedure BuscaProduto - CodigoProduto: " + FCodigoProduto);

    if (almoxarifadoProcesso > 0)
        codigo_almoxarifado = almoxarifadoProcesso;
    else if (!almoxarifadoLinha.IsNull())
        codigo_almoxarifado = almoxarifadoLinha.AsFloat();
    else
        codigo_almoxarifado = Q_OrdemProducao.Active() && !Q_OrdemProducao.IsEmpty()
                                  ? Q_OrdemProducao.FieldByName("codigo_almoxarifado").AsFloat()
                                  : 0;
}

// Piece limits, net weight, weight rule and the pieces the raw material still allows.
void TThreadLeitura::VerificarLimites()
{
    const double pecas = NumeroOuZero(FPecas);
    if (pecas < peca_minima) {
        vERRO = ERRO_0011;
        return;
    }
    if (pecas > peca_maxima) {
        vERRO = ERRO_0012;
        return;
    }
    Peso_Gravar -= p_tara;
    if (Q_DetalhesProduto.FieldByName("permite_peso_padrao").AsInteger() == 1
        && Q_DetalhesProduto.FieldByName("tipo_peso_padrao").AsString() == "V") {
        const double pesoPadrao = Q_DetalhesProduto.FieldByName("peso_liquido").AsFloat();
        vPesoPadraoReal = Peso_Gravar;
        pesopadraoMinimo = pesoPadrao - Q_DetalhesProduto.FieldByName("variacao_peso_padrao_minimo").AsFloat();
        pesopadraoMaximo = pesoPadrao + Q_DetalhesProduto.FieldByName("variacao_peso_padrao_maximo").AsFloat();
        if (Peso_Gravar >= pesopadraoMinimo && Peso_Gravar <= pesopadraoMaximo)
            Peso_Gravar = pesoPadrao;
        else
            vERRO = ERRO_0015;
    } else if (Peso_Gravar < peso_minimo) {
        vERRO = ERRO_0008;
    } else if (Peso_Gravar > peso_maximo) {
        vERRO = ERRO_0009;
    }
    if (!vERRO.isEmpty() || FCodigoProduto.trimmed().isEmpty() || !utilizaControlePC)
        return;
    Q_ValidarEtiqueta.ParamByName("ID_ITEM_TABELA_PCP")
        .AsFloat(Q_DetalhesProduto.FieldByName("id_item_tabela_pcp").AsFloat());
    Q_ValidarEtiqueta.ParamByName("CODIGO_PRODUTO").AsString(FCodigoProduto.trimmed());
    Q_ValidarEtiqueta.Open();
    if (pecas > Q_ValidarEtiqueta.FieldByName("QUANTIDADE_PC_RESTANTE").AsFloat())
        vERRO = ERRO_0017;
}

// Lot step, stock entry, item closing and success audit row in one transaction; then the label.
// True when the box was stored. A box refused on the way leaves nothing of it, except a sample:
// its lot and pre-label are kept with its error audit row.
bool TThreadLeitura::GravarCaixa()
{
    QString numeroCaixa;
    bool numeroRepetido = false;
    TConexao::IniciarTransacao(Conexao());
    try {
        const bool loteGravado = SepararLote();
        if (vERRO.isEmpty())
            numeroCaixa = GravarLoteEntradaEAuditoria(numeroRepetido);
        else if (loteGravado)
            vIdAuditoriaErro = GravarAuditoriaErro();
        if (numeroCaixa.isEmpty() && vIdAuditoriaErro == 0) {
            vIdLoteEntrada = 0;
            TConexao::Desfazer(Conexao());
            // The repeated number stays used, also where undoing the box gives its draw back:
            // the next box draws past it.
            if (numeroRepetido)
                ProximoValorSequencia(Conexao(), "verto_pcp.sq_numero_caixa");
        } else {
            TConexao::Confirmar(Conexao());
        }
    } catch (...) {
        vIdLoteEntrada = 0;
        vIdAuditoriaErro = 0;
        DesfazerSemFalha(Conexao());
        throw;
    }
    if (numeroCaixa.isEmpty())
        return false;
    Monitoragem("Entrando na Rotina Impressão");
    RotinaImpressao(1, numeroCaixa);
    Monitoragem("Saiu da Rotina Impressão");
    return true;
}

// The box's stock entry and success audit row; the box number. A pre-label stored meanwhile by
// another station refuses the box as used (ERROR_0005), a box number already stored on the line
// that day refuses it as unnumbered (ERROR_0024), with nothing of it to keep.
QString TThreadLeitura::GravarLoteEntradaEAuditoria(bool& numeroRepetido)
{
    vIdLoteEntrada = ProximoValorSequencia(Conexao(), "verto_pcp.sq_lote_entrada");
    if (!Q_Parametros.Active())
        ReabrirParametros();
    v_especieMovimento = BuscaValor(Conexao(), "VERTO_MAT.TIPO_MOVIMENTACAO", "CODIGO_ESPECIE",
                                    "CODIGO_TIPO_MOVIMENTACAO",
                                    Q_Parametros.FieldByName("producao").Value())
                             .toString();
    Monitoragem("Gerando Numero Caixa");
    const QString numeroCaixa = GeraNumeroCaixa();
    Monitoragem("Gerado Numero Caixa:" + numeroCaixa);
    if (numeroCaixa.isEmpty()) {
        vERRO = ERRO_0024;
        return {};
    }
    Monitoragem("Gerando Lote Entrada");
    try {
        InserirLoteEntrada(numeroCaixa);
    } catch (const EErroBanco& e) {
        if (!e.ViolacaoUnicidade())
            throw;
        Janela().RegistrarFalha("O número de caixa " + numeroCaixa + " já foi usado nesta linha e dia de produção "
                                "(a sequência verto_pcp.sq_numero_caixa voltou atrás?): a caixa foi recusada.");
        vERRO = ERRO_0024;
        numeroRepetido = true;
        return {};
    }
    Monitoragem("Lote Entrada Gerado");
    if (vEsteira != "Asuan")
        VerificaQuantidadeProduzida();
    const double idAuditoria = ProximoValorSequencia(Conexao(), "verto_pcp.sq_producao_automatica");
    Monitoragem("Gerando Producao Automatizada");
    try {
        InserirAuditoria(idAuditoria, vLinhaProducao, NumeroOuNulo(FNumeroCaixa), vIdLoteEntrada,
                         DataOuNulo(data_producao), MensagemCaixaGerada, NumeroOuNulo(numero_op));
    } catch (const EErroBanco& e) {
        if (!e.ViolacaoUnicidade())
            throw;
        vERRO = ERRO_0005;
        return {};
    }
    Monitoragem("Producao Automatizada Gerado");
    return numeroCaixa;
}

void TThreadLeitura::InserirLoteEntrada(const QString& numeroCaixa)
{
    TQuery& q = Q_InsereLoteEntrada;
    q.ParamByName("id_lote_entrada").AsFloat(vIdLoteEntrada);
    q.ParamByName("numero_caixa").AsString(numeroCaixa);
    q.ParamByName("data_producao").Value(DataOuNulo(data_producao));
    q.ParamByName("sequencial_produto").Value(NumeroOuNulo(FSequencialProduto));
    q.ParamByName("peso").AsFloat(Peso_Gravar);
    q.ParamByName("tipo_movimento").Value(Q_Parametros.FieldByName("producao").Value());
    q.ParamByName("especie_movimento").AsString(v_especieMovimento);
    q.ParamByName("data_validade").Value(DataOuNulo(data_Validade));
    q.ParamByName("quantidade").AsFloat(NumeroOuZero(FPecas));
    q.ParamByName("tara_total").AsFloat(p_tara);
    q.ParamByName("reprocessamento").AsInteger(reprocessa ? 1 : 0);
    q.ParamByName("reimpressao").AsInteger(reimpressao ? 1 : 0);
    q.ParamByName("codigo_almoxarifado").AsFloat(codigo_almoxarifado);
    q.ParamByName("tara_embalagem").AsFloat(tara_embalagem);
    q.ParamByName("tara_caixa").AsFloat(peso_embalagem_externa);
    q.ParamByName("id_idioma").AsFloat(idioma != 0 ? idioma : idioma_padrao);
    q.ParamByName("data_impressa").Value(DataOuNulo(data_impressa));
    q.ParamByName("sexo").Value(sexo.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(sexo.toString()));
    q.ParamByName("origem").AsString(Origem);
    q.ParamByName("nome_terminal").AsString(Janela().NomeEstacao());
    q.ParamByName("id_tabela_pcp").Value(Q_DetalhesProduto.ParamByName("ordem_producao").Valor());
    q.ParamByName("id_item_tabela_pcp").Value(Q_DetalhesProduto.ParamByName("id_item_tabela_pcp").Valor());
    q.ParamByName("id_parametro_lote").AsFloat(parametro_lote);
    q.ParamByName("id_linha_producao").AsFloat(vLinhaProducao);
    q.ParamByName("codigo_sif").Value(Q_Parametros.FieldByName("sif").Value());
    const TCampo ordemVenda = Q_DetalhesProduto.FieldByName("id_ordem_venda");
    q.ParamByName("id_ordem_venda").Value(ordemVenda.IsNull() ? QVariant() : QVariant(ordemVenda.AsFloat()));
    q.ParamByName("data_abate").Value(DataOuNulo(data_abate));
    q.ParamByName("peso_padrao_real").Value(vPesoPadraoReal != 0 ? QVariant(vPesoPadraoReal) : QVariant());
    q.ParamByName("id_processo").Value(vIdProcesso != 0 ? QVariant(vIdProcesso) : QVariant());
    q.ExecSQL();
}

void TThreadLeitura::InserirAuditoria(const QVariant& id, const QVariant& idLinha,
                                      const QVariant& idPreEtiqueta, const QVariant& idLoteEntrada,
                                      const QVariant& dataProducao, const QString& mensagem,
                                      const QVariant& idTabelaPcp)
{
    TQuery& q = Q_InsereProducao_Automatica;
    q.ParamByName("id_producao_automatica").Value(id);
    q.ParamByName("id_linha_producao").Value(idLinha);
    q.ParamByName("id_pre_etiqueta").Value(idPreEtiqueta);
    q.ParamByName("id_lote_entrada").Value(idLoteEntrada);
    q.ParamByName("data_producao").Value(dataProducao);
    q.ParamByName("string_plc").AsString(TextoAuditoria(FRetorno));
    q.ParamByName("mensagem_erro").AsString(TextoAuditoria(mensagem));
    q.ParamByName("id_tabela_pcp").Value(idTabelaPcp);
    q.ExecSQL();
    // "TODAS" (line 0) shows every line's rows already.
    const qint64 linhaLida = static_cast<qint64>(FJanela.LinhaSelecionada().idLinhaProducao);
    if (linhaLida != 0 && (idLinha.isNull() || static_cast<qint64>(idLinha.toDouble()) != linhaLida))
        FJanela.IncluirAuditoriaNaGrade(linhaLida, static_cast<qint64>(id.toDouble()));
}

double TThreadLeitura::GravarAuditoriaErro()
{
    const QVariant preEtiqueta = FNumeroCaixa.isEmpty() || vERRO == ERRO_0004
                                     ? QVariant()
                                     : NumeroOuNulo(FNumeroCaixa);
    const double id = ProximoValorSequencia(Conexao(), "verto_pcp.sq_producao_automatica");
    InserirAuditoria(id,
                     vLinhaProducao != 0 ? QVariant(vLinhaProducao) : QVariant(), preEtiqueta,
                     PositivoOuNulo(vIdLoteEntrada), DataOuNulo(data_producao), vERRO,
                     NumeroOuNulo(numero_op));
    return id;
}

void TThreadLeitura::GravarAuditoriaExcecao()
{
    InserirAuditoria(ProximoValorSequencia(Conexao(), "verto_pcp.sq_producao_automatica"),
                     vLinhaProducao, NumeroOuNulo(FNumeroCaixa), PositivoOuNulo(vIdLoteEntrada),
                     DataOuNulo(data_producao), vERRO, NumeroOuNulo(numero_op));
}

bool TThreadLeitura::SepararLote()
{
    Monitoragem("Inicio Processo se utiliza exportação EUA");
    TCaixaLote caixa;
    caixa.ordem = Q_DetalhesProduto.ParamByName("ordem_producao").Valor().toDouble();
    caixa.sequencialProduto = NumeroOuZero(FSequencialProduto);
    caixa.preEtiqueta = NumeroOuZero(FNumeroCaixa);
    caixa.linha = vLinhaProducao;
    caixa.empresa = vEmpresa;
    caixa.dataProducao = data_producao;
    caixa.peso = Peso_Gravar;
    caixa.tara = p_tara;
    caixa.pecas = NumeroOuZero(FPecas);
    const TResultadoLote resultado = FSeparacaoLote.Separar(caixa);
    if (!resultado.erro.isEmpty())
        vERRO = resultado.erro;
    Monitoragem("Fim Processo se utiliza exportação EUA");
    return resultado.gravado;
}
