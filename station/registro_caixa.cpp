// The registration of one box: its checks, the production order, the weight and piece limits,
// and the stock entry with its audit row, written together.
#include "thread_leitura.h"

#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "erros_caixa.h"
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
    FVerificacaoCaixa.Verificar(FCaixa);
    if (FCaixa.vERRO.isEmpty())
        EscolherOrdemProducao();
    if (FCaixa.vERRO.isEmpty())
        VerificarLimites();
    return FCaixa.vERRO.isEmpty() && GravarCaixa();
}

// Process type and origin of the line, the order choice and the store of the box.
void TThreadLeitura::EscolherOrdemProducao()
{
    FCaixa.Operacao = Q_LinhaProducao.FieldByName("tipo_processo").AsString();
    FCaixa.v_origem = FCaixa.Operacao;
    if (FCaixa.Operacao == "D")
        FCaixa.Origem = "P";
    else if (QStringList{"E", "M", "I", "T"}.contains(FCaixa.Operacao))
        FCaixa.Origem = FCaixa.Operacao;

    const double almoxarifadoProcesso = Janela().ProcessoAtual().codigoAlmoxarifado;
    const TCampo almoxarifadoLinha = Q_LinhaProducao.FieldByName("codigo_almoxarifado_producao");
    FCaixa.producao = FCaixa.reprocessa = FCaixa.reimpressao = false;
    if (!utiliza_rendimento)
        utiliza_rendimento = ValorConfiguracao(Conexao(), "utiliza_rendimento").toDouble();

    Monitoragem("Inicio procedure BuscaProduto - CodigoProduto: " + FCaixa.FCodigoProduto);
    if (FEscolhaOrdem.BuscaProduto(FCaixa, FCaixa.FCodigoProduto))
        FDadosEmbalagem.Calcular(FCaixa);
    Monitoragem("Fim procedure BuscaProduto - CodigoProduto: " + FCaixa.FCodigoProduto);

    if (almoxarifadoProcesso > 0)
        FCaixa.codigo_almoxarifado = almoxarifadoProcesso;
    else if (!almoxarifadoLinha.IsNull())
        FCaixa.codigo_almoxarifado = almoxarifadoLinha.AsFloat();
    else
        FCaixa.codigo_almoxarifado = FEscolhaOrdem.Ordem().Active() && !FEscolhaOrdem.Ordem().IsEmpty()
                                         ? FEscolhaOrdem.Ordem().FieldByName("codigo_almoxarifado").AsFloat()
                                         : 0;
}

// Piece limits, net weight, weight rule and the pieces the raw material still allows.
void TThreadLeitura::VerificarLimites()
{
    const double pecas = NumeroOuZero(FCaixa.FPecas);
    if (pecas < FCaixa.peca_minima) {
        FCaixa.vERRO = ERRO_0011;
        return;
    }
    if (pecas > FCaixa.peca_maxima) {
        FCaixa.vERRO = ERRO_0012;
        return;
    }
    FCaixa.Peso_Gravar -= FCaixa.p_tara;
    if (FEscolhaOrdem.Detalhes().FieldByName("permite_peso_padrao").AsInteger() == 1
        && FEscolhaOrdem.Detalhes().FieldByName("tipo_peso_padrao").AsString() == "V") {
        const double pesoPadrao = FEscolhaOrdem.Detalhes().FieldByName("peso_liquido").AsFloat();
        FCaixa.vPesoPadraoReal = FCaixa.Peso_Gravar;
        FCaixa.pesopadraoMinimo = pesoPadrao - FEscolhaOrdem.Detalhes().FieldByName("variacao_peso_padrao_minimo").AsFloat();
        FCaixa.pesopadraoMaximo = pesoPadrao + FEscolhaOrdem.Detalhes().FieldByName("variacao_peso_padrao_maximo").AsFloat();
        if (FCaixa.Peso_Gravar >= FCaixa.pesopadraoMinimo && FCaixa.Peso_Gravar <= FCaixa.pesopadraoMaximo)
            FCaixa.Peso_Gravar = pesoPadrao;
        else
            FCaixa.vERRO = ERRO_0015;
    } else if (FCaixa.Peso_Gravar < FCaixa.peso_minimo) {
        FCaixa.vERRO = ERRO_0008;
    } else if (FCaixa.Peso_Gravar > FCaixa.peso_maximo) {
        FCaixa.vERRO = ERRO_0009;
    }
    if (!FCaixa.vERRO.isEmpty() || FCaixa.FCodigoProduto.trimmed().isEmpty() || !FCaixa.utilizaControlePC)
        return;
    Q_ValidarEtiqueta.ParamByName("ID_ITEM_TABELA_PCP")
        .AsFloat(FEscolhaOrdem.Detalhes().FieldByName("id_item_tabela_pcp").AsFloat());
    Q_ValidarEtiqueta.ParamByName("CODIGO_PRODUTO").AsString(FCaixa.FCodigoProduto.trimmed());
    Q_ValidarEtiqueta.Open();
    if (pecas > Q_ValidarEtiqueta.FieldByName("QUANTIDADE_PC_RESTANTE").AsFloat())
        FCaixa.vERRO = ERRO_0017;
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
        if (FCaixa.vERRO.isEmpty())
            numeroCaixa = GravarLoteEntradaEAuditoria(numeroRepetido);
        else if (loteGravado)
            FCaixa.vIdAuditoriaErro = GravarAuditoriaErro();
        if (numeroCaixa.isEmpty() && FCaixa.vIdAuditoriaErro == 0) {
            FCaixa.vIdLoteEntrada = 0;
            TConexao::Desfazer(Conexao());
            // The repeated number stays used, also where undoing the box gives its draw back:
            // the next box draws past it.
            if (numeroRepetido)
                ProximoValorSequencia(Conexao(), "verto_pcp.sq_numero_caixa");
        } else {
            TConexao::Confirmar(Conexao());
        }
    } catch (...) {
        FCaixa.vIdLoteEntrada = 0;
        FCaixa.vIdAuditoriaErro = 0;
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
    FCaixa.vIdLoteEntrada = ProximoValorSequencia(Conexao(), "verto_pcp.sq_lote_entrada");
    FCaixa.v_especieMovimento = BuscaValor(Conexao(), "VERTO_MAT.TIPO_MOVIMENTACAO", "CODIGO_ESPECIE",
                                    "CODIGO_TIPO_MOVIMENTACAO",
                                    FParametros.Campo("producao").Value())
                             .toString();
    Monitoragem("Gerando Numero Caixa");
    const QString numeroCaixa = FNumeracaoCaixa.GeraNumeroCaixa(FCaixa);
    Monitoragem("Gerado Numero Caixa:" + numeroCaixa);
    if (numeroCaixa.isEmpty()) {
        FCaixa.vERRO = ERRO_0024;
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
        FCaixa.vERRO = ERRO_0024;
        numeroRepetido = true;
        return {};
    }
    Monitoragem("Lote Entrada Gerado");
    if (FCaixa.vEsteira != "Asuan")
        FEscolhaOrdem.VerificaQuantidadeProduzida(FCaixa);
    const double idAuditoria = ProximoValorSequencia(Conexao(), "verto_pcp.sq_producao_automatica");
    Monitoragem("Gerando Producao Automatizada");
    try {
        InserirAuditoria(idAuditoria, FCaixa.vLinhaProducao, NumeroOuNulo(FCaixa.FNumeroCaixa), FCaixa.vIdLoteEntrada,
                         DataOuNulo(FCaixa.data_producao), MensagemCaixaGerada, NumeroOuNulo(FCaixa.numero_op));
    } catch (const EErroBanco& e) {
        if (!e.ViolacaoUnicidade())
            throw;
        FCaixa.vERRO = ERRO_0005;
        return {};
    }
    Monitoragem("Producao Automatizada Gerado");
    return numeroCaixa;
}

void TThreadLeitura::InserirLoteEntrada(const QString& numeroCaixa)
{
    TQuery& q = Q_InsereLoteEntrada;
    q.ParamByName("id_lote_entrada").AsFloat(FCaixa.vIdLoteEntrada);
    q.ParamByName("numero_caixa").AsString(numeroCaixa);
    q.ParamByName("data_producao").Value(DataOuNulo(FCaixa.data_producao));
    q.ParamByName("sequencial_produto").Value(NumeroOuNulo(FCaixa.FSequencialProduto));
    q.ParamByName("peso").AsFloat(FCaixa.Peso_Gravar);
    q.ParamByName("tipo_movimento").Value(FParametros.Campo("producao").Value());
    q.ParamByName("especie_movimento").AsString(FCaixa.v_especieMovimento);
    q.ParamByName("data_validade").Value(DataOuNulo(FCaixa.data_Validade));
    q.ParamByName("quantidade").AsFloat(NumeroOuZero(FCaixa.FPecas));
    q.ParamByName("tara_total").AsFloat(FCaixa.p_tara);
    q.ParamByName("reprocessamento").AsInteger(FCaixa.reprocessa ? 1 : 0);
    q.ParamByName("reimpressao").AsInteger(FCaixa.reimpressao ? 1 : 0);
    q.ParamByName("codigo_almoxarifado").AsFloat(FCaixa.codigo_almoxarifado);
    q.ParamByName("tara_embalagem").AsFloat(FCaixa.tara_embalagem);
    q.ParamByName("tara_caixa").AsFloat(FCaixa.peso_embalagem_externa);
    q.ParamByName("id_idioma").AsFloat(idioma != 0 ? idioma : FCaixa.idioma_padrao);
    q.ParamByName("data_impressa").Value(DataOuNulo(FCaixa.data_impressa));
    q.ParamByName("sexo").Value(FCaixa.sexo.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(FCaixa.sexo.toString()));
    q.ParamByName("origem").AsString(FCaixa.Origem);
    q.ParamByName("nome_terminal").AsString(Janela().NomeEstacao());
    q.ParamByName("id_tabela_pcp").Value(FEscolhaOrdem.Detalhes().ParamByName("ordem_producao").Valor());
    q.ParamByName("id_item_tabela_pcp").Value(FEscolhaOrdem.Detalhes().ParamByName("id_item_tabela_pcp").Valor());
    q.ParamByName("id_parametro_lote").AsFloat(FCaixa.parametro_lote);
    q.ParamByName("id_linha_producao").AsFloat(FCaixa.vLinhaProducao);
    q.ParamByName("codigo_sif").Value(FParametros.Campo("sif").Value());
    const TCampo ordemVenda = FEscolhaOrdem.Detalhes().FieldByName("id_ordem_venda");
    q.ParamByName("id_ordem_venda").Value(ordemVenda.IsNull() ? QVariant() : QVariant(ordemVenda.AsFloat()));
    q.ParamByName("data_abate").Value(DataOuNulo(FCaixa.data_abate));
    q.ParamByName("peso_padrao_real").Value(FCaixa.vPesoPadraoReal != 0 ? QVariant(FCaixa.vPesoPadraoReal) : QVariant());
    q.ParamByName("id_processo").Value(FCaixa.vIdProcesso != 0 ? QVariant(FCaixa.vIdProcesso) : QVariant());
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
    q.ParamByName("string_plc").AsString(TextoAuditoria(FCaixa.FRetorno));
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
    const QVariant preEtiqueta = FCaixa.FNumeroCaixa.isEmpty() || FCaixa.vERRO == ERRO_0004
                                     ? QVariant()
                                     : NumeroOuNulo(FCaixa.FNumeroCaixa);
    const double id = ProximoValorSequencia(Conexao(), "verto_pcp.sq_producao_automatica");
    InserirAuditoria(id,
                     FCaixa.vLinhaProducao != 0 ? QVariant(FCaixa.vLinhaProducao) : QVariant(), preEtiqueta,
                     PositivoOuNulo(FCaixa.vIdLoteEntrada), DataOuNulo(FCaixa.data_producao), FCaixa.vERRO,
                     NumeroOuNulo(FCaixa.numero_op));
    return id;
}

void TThreadLeitura::GravarAuditoriaExcecao()
{
    InserirAuditoria(ProximoValorSequencia(Conexao(), "verto_pcp.sq_producao_automatica"),
                     FCaixa.vLinhaProducao, NumeroOuNulo(FCaixa.FNumeroCaixa), PositivoOuNulo(FCaixa.vIdLoteEntrada),
                     DataOuNulo(FCaixa.data_producao), FCaixa.vERRO, NumeroOuNulo(FCaixa.numero_op));
}

bool TThreadLeitura::SepararLote()
{
    Monitoragem("Inicio Processo se utiliza exportação EUA");
    TCaixaLote caixa;
    caixa.ordem = FEscolhaOrdem.Detalhes().ParamByName("ordem_producao").Valor().toDouble();
    caixa.sequencialProduto = NumeroOuZero(FCaixa.FSequencialProduto);
    caixa.preEtiqueta = NumeroOuZero(FCaixa.FNumeroCaixa);
    caixa.linha = FCaixa.vLinhaProducao;
    caixa.empresa = FCaixa.vEmpresa;
    caixa.dataProducao = FCaixa.data_producao;
    caixa.peso = FCaixa.Peso_Gravar;
    caixa.tara = FCaixa.p_tara;
    caixa.pecas = NumeroOuZero(FCaixa.FPecas);
    const TResultadoLote resultado = FSeparacaoLote.Separar(caixa);
    if (!resultado.erro.isEmpty())
        FCaixa.vERRO = resultado.erro;
    Monitoragem("Fim Processo se utiliza exportação EUA");
    return resultado.gravado;
}
