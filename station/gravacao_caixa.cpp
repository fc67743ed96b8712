/*
 * Checks a weighed box against its piece and weight limits, then stores it as a stock entry with a
 * success audit row, or records the audit row of its refusal. VerificarLimites turns Peso_Gravar
 * into the net weight that Gravar stores, so it has to run first. Gravar takes one of two write
 * paths, a transaction of several statements or one chained statement, and both bind their values
 * through LigarLoteEntrada and LigarFechamentoItem. An expected refusal travels in the box, as a
 * text in vERRO and an empty box number; other database errors travel as exceptions. Order and
 * item data are read from FEscolhaOrdem.Detalhes(), which must stay on the box's item throughout.
 */
#include "gravacao_caixa.h"

#include "comandos_estacao.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "erros_caixa.h"
#include "texto_numero.h"

using namespace ErrosCaixa;

namespace {

// Goes into mensagem_erro of a stored box's audit row on both write paths, so that column is
// filled for successes too.
const QString MensagemCaixaGerada = "Gerado Lote Entrada";

// A number as a bound value; Null when the text is not a number.
QVariant NumeroOuNulo(const QString& texto)
{
    double valor = 0;
    return LerNumero(texto, valor) ? QVariant(valor) : QVariant();
}

// An invalid date becomes a null that still carries the date-time type, so the parameter is bound
// as a date and not as an untyped null.
QVariant DataOuNulo(const QDateTime& data)
{
    return data.isValid() ? QVariant(data) : QVariant(QMetaType(QMetaType::QDateTime));
}

// Ids use 0 for "none yet"; binding null keeps the audit row from pointing at an entry numbered 0.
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
        // The limit is tested before each character, and an escaped one adds four at once: with
        // 3999 characters held, a control character makes 4003, which the truncation below brings
        // back to 4000.
        if (resultado.size() >= TamanhoTextoAuditoria)
            break;
        // For example, the character 0x02 is stored as the four characters \x02, padded to two
        // hexadecimal digits.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            resultado += QString("\\x%1").arg(c.unicode(), 2, 16, QChar('0'));
        else
            resultado += c;
    }
    resultado.truncate(TamanhoTextoAuditoria);
    // The cut can fall between the two halves of a surrogate pair; the lone first half is not
    // valid text, so it is dropped and the result is one character shorter.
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

// Only the connection name is copied. The parameters, order choice, window and options are kept as
// references and must outlive this object.
TGravacaoCaixa::TGravacaoCaixa(const QString& conexao, TParametrosPlanta& parametros, TEscolhaOrdem& escolha,
                               TJanelaEstacao& janela, const TOpcoesEstacao& opcoes)
    : FConexao(conexao),
      FParametros(parametros),
      FEscolhaOrdem(escolha),
      FJanela(janela),
      FOpcoes(opcoes),
      Q_ValidarEtiqueta(conexao, Comandos::ValidarEtiqueta()),
      Q_InsereLoteEntrada(conexao, Comandos::InsereLoteEntrada()),
      Q_FechaItemProduzido(conexao, Comandos::FechaItemProduzido()),
      FSeparacaoLote(conexao),
      FNumeracaoCaixa(conexao)
{
}

void TGravacaoCaixa::Desconectar()
{
    for (TQuery* q : {&Q_ValidarEtiqueta, &Q_InsereLoteEntrada, &Q_FechaItemProduzido})
        q->Desconectar();
    FNumeracaoCaixa.Desconectar();
}

// Piece limits, net weight, weight rule and the pieces the raw material still allows.
void TGravacaoCaixa::VerificarLimites(TCaixa& caixa)
{
    // A piece text that is not a number counts as 0 pieces, so it is refused with ERRO_0011
    // wherever the minimum is above 0.
    const double pecas = NumeroOuZero(caixa.FPecas);
    if (pecas < caixa.peca_minima) {
        caixa.vERRO = ERRO_0011;
        return;
    }
    if (pecas > caixa.peca_maxima) {
        caixa.vERRO = ERRO_0012;
        return;
    }
    // From here on Peso_Gravar is net. A box refused for its pieces returned earlier and keeps the
    // weight it came with, and a second call for the same box would take the tare off again.
    caixa.Peso_Gravar -= caixa.p_tara;
    // With a standard weight of 20 and variations of 0.5 below and 0.3 above, the accepted range
    // is 19.5 to 20.3, ends included. A net weight of 20.1 is stored as 20, and 20.4 is refused
    // with ERRO_0015. Under this rule peso_minimo and peso_maximo are not looked at.
    if (FEscolhaOrdem.Detalhes().FieldByName("permite_peso_padrao").AsInteger() == 1
        && FEscolhaOrdem.Detalhes().FieldByName("tipo_peso_padrao").AsString() == "V") {
        const double pesoPadrao = FEscolhaOrdem.Detalhes().FieldByName("peso_liquido").AsFloat();
        // The weight measured is kept before the standard weight may replace it; the stock entry
        // stores it as peso_padrao_real and the label shows it too.
        caixa.vPesoPadraoReal = caixa.Peso_Gravar;
        caixa.pesopadraoMinimo = pesoPadrao - FEscolhaOrdem.Detalhes().FieldByName("variacao_peso_padrao_minimo").AsFloat();
        caixa.pesopadraoMaximo = pesoPadrao + FEscolhaOrdem.Detalhes().FieldByName("variacao_peso_padrao_maximo").AsFloat();
        if (caixa.Peso_Gravar >= caixa.pesopadraoMinimo && caixa.Peso_Gravar <= caixa.pesopadraoMaximo)
            caixa.Peso_Gravar = pesoPadrao;
        else
            caixa.vERRO = ERRO_0015;
    } else if (caixa.Peso_Gravar < caixa.peso_minimo) {
        // A net weight equal to peso_minimo or peso_maximo passes; just the values outside them
        // are refused.
        caixa.vERRO = ERRO_0008;
    } else if (caixa.Peso_Gravar > caixa.peso_maximo) {
        caixa.vERRO = ERRO_0009;
    }
    // The raw material is queried only for a box that passed the checks above, has a product code
    // and is under piece control, so an earlier error text is not replaced by ERRO_0017.
    if (!caixa.vERRO.isEmpty() || caixa.FCodigoProduto.trimmed().isEmpty() || !caixa.utilizaControlePC)
        return;
    Q_ValidarEtiqueta.ParamByName("ID_ITEM_TABELA_PCP")
        .AsFloat(FEscolhaOrdem.Detalhes().FieldByName("id_item_tabela_pcp").AsFloat());
    Q_ValidarEtiqueta.ParamByName("CODIGO_PRODUTO").AsString(caixa.FCodigoProduto.trimmed());
    Q_ValidarEtiqueta.Open();
    // Using up the remainder exactly is allowed: with 12 pieces left, a box of 12 passes and one
    // of 13 is refused.
    if (pecas > Q_ValidarEtiqueta.FieldByName("QUANTIDADE_PC_RESTANTE").AsFloat())
        caixa.vERRO = ERRO_0017;
}

// On a server that chains writes a box without a lot step is stored in one statement; a box with
// one, and every box elsewhere, in one transaction of several.
QString TGravacaoCaixa::Gravar(TCaixa& caixa)
{
    const TCaixaLote lote = LoteDaCaixa(caixa);
    // The destination is asked for only where the server chains writes, since the other servers
    // take the transaction whatever the answer. A false answer means that the box has no lot step.
    if (TConexao::Dialeto(FConexao)->EscritasEncadeadas() && !FSeparacaoLote.AbrirDestino(lote))
        return GravarNumComando(caixa);
    return GravarEmTransacao(caixa, lote);
}

// Lot step, stock entry, item closing and success audit row in one transaction. A box refused on
// the way leaves nothing of it, except a sample: its lot and pre-label are kept with its error
// audit row.
QString TGravacaoCaixa::GravarEmTransacao(TCaixa& caixa, const TCaixaLote& lote)
{
    // An empty number means "not stored" all the way to the decision between commit and rollback
    // below.
    QString numeroCaixa;
    bool numeroRepetido = false;
    TConexao::IniciarTransacao(FConexao);
    try {
        const bool loteGravado = SepararLote(caixa, lote);
        // Three outcomes follow the lot step: no error goes on to the stock entry, an error with a
        // lot written records the refusal beside that lot, and an error without a lot writes
        // nothing here.
        if (caixa.vERRO.isEmpty())
            numeroCaixa = GravarLoteEntradaEAuditoria(caixa, numeroRepetido);
        else if (loteGravado)
            caixa.vIdAuditoriaErro = GravarAuditoriaErro(caixa);
        // Either a box number or an error audit row is something to keep. The test relies on
        // vIdAuditoriaErro being 0 when the method is entered.
        if (numeroCaixa.isEmpty() && caixa.vIdAuditoriaErro == 0) {
            // The id was drawn from the sequence before the insert and now names no row; at 0, a
            // later audit row of this box binds null instead.
            caixa.vIdLoteEntrada = 0;
            TConexao::Desfazer(FConexao);
            // The repeated number stays used, also where undoing the box gives its draw back:
            // the next box draws past it.
            if (numeroRepetido)
                ProximoValorSequencia(FConexao, "verto_pcp.sq_numero_caixa");
        } else {
            TConexao::Confirmar(FConexao);
        }
    } catch (...) {
        // Both ids may name rows that the rollback removes, so they are cleared before the error
        // goes on to the caller, which may still write an audit row for the box.
        caixa.vIdLoteEntrada = 0;
        caixa.vIdAuditoriaErro = 0;
        DesfazerSemFalha(FConexao);
        throw;
    }
    return numeroCaixa;
}

// A pre-label stored meanwhile by another station refuses the box as used (ERROR_0005), a box
// number already stored on the line that day as unnumbered (ERROR_0024); the statement failed
// whole, so nothing of the box stays.
QString TGravacaoCaixa::GravarNumComando(TCaixa& caixa)
{
    // The statement draws the entry's id itself, so it stays 0 until the result row is read, and a
    // refusal or an exception leaves it at 0.
    caixa.vIdLoteEntrada = 0;
    // Must come before LigarLoteEntrada, because it also fills v_especieMovimento, which is bound
    // there.
    const QString numeroCaixa = PrepararNumeroCaixa(caixa);
    if (numeroCaixa.isEmpty())
        return {};
    const auto dialeto = TConexao::Dialeto(FConexao);
    // The two next-value expressions become part of the SQL text, so neither id is a parameter;
    // both come back in the result row.
    TQuery& q = TConexao::ConsultaPreparada(
        FConexao, Comandos::GravaCaixa(dialeto->SQLProximoValorNoComando("verto_pcp.sq_lote_entrada"),
                                       dialeto->SQLProximoValorNoComando("verto_pcp.sq_producao_automatica")));
    LigarLoteEntrada(q, caixa, numeroCaixa);
    q.ParamByName("id_pre_etiqueta").Value(NumeroOuNulo(caixa.FNumeroCaixa));
    q.ParamByName("string_plc").AsString(TextoAuditoria(caixa.FRetorno));
    q.ParamByName("mensagem_erro").AsString(MensagemCaixaGerada);
    // The audit part has its own order parameter, taken from the box's numero_op, while the stock
    // entry's id_tabela_pcp comes from the order query.
    q.ParamByName("id_tabela_pcp_auditoria").Value(NumeroOuNulo(caixa.numero_op));
    LigarFechamentoItem(q, caixa);
    Monitoragem("Gerando Lote Entrada");
    try {
        q.Open();
    } catch (const EErroBanco& e) {
        if (!e.ViolacaoUnicidade())
            throw;
        // The exception tells only that some unique key was violated, and this statement writes
        // both the entry and the audit row. Looking the pre-label up afterwards decides between a
        // used pre-label and a repeated box number. No rollback is needed before the lookup, as
        // the statement stands alone.
        if (PreEtiquetaGravada(caixa)) {
            caixa.vERRO = ERRO_0005;
        } else {
            RecusarNumeroRepetido(caixa, numeroCaixa);
            ProximoValorSequencia(FConexao, "verto_pcp.sq_numero_caixa");
        }
        return {};
    }
    caixa.vIdLoteEntrada = q.FieldByName("id_lote_entrada").AsFloat();
    MostrarAuditoria(caixa.vLinhaProducao, q.FieldByName("id_producao_automatica").AsFloat());
    q.Close();
    Monitoragem("Producao Automatizada Gerado");
    return numeroCaixa;
}

bool TGravacaoCaixa::PreEtiquetaGravada(const TCaixa& caixa)
{
    TQuery& q = TConexao::ConsultaPreparada(FConexao, Comandos::CaixaUtilizada());
    q.ParamByName("id_pre_etiqueta").Value(NumeroOuNulo(caixa.FNumeroCaixa));
    q.Open();
    const bool gravada = q.FieldByName("QTDE").AsFloat() > 0;
    q.Close();
    return gravada;
}

QString TGravacaoCaixa::PrepararNumeroCaixa(TCaixa& caixa)
{
    // The movement kind is looked up from the plant's production movement type, the same
    // "producao" value that LigarLoteEntrada binds as tipo_movimento.
    caixa.v_especieMovimento = BuscaValorGuardado(FConexao, "VERTO_MAT.TIPO_MOVIMENTACAO", "CODIGO_ESPECIE",
                                                  "CODIGO_TIPO_MOVIMENTACAO", FParametros.Campo("producao").Value())
                                   .toString();
    Monitoragem("Gerando Numero Caixa");
    const QString numeroCaixa = FNumeracaoCaixa.GeraNumeroCaixa(caixa);
    Monitoragem("Gerado Numero Caixa:" + numeroCaixa);
    if (numeroCaixa.isEmpty())
        caixa.vERRO = ERRO_0024;
    return numeroCaixa;
}

// Sets the refusal and reports it, since a repeated number points to the sequence and not to the
// box. Drawing past the number is left to the callers: on the transaction path that has to wait
// until the rollback is done.
void TGravacaoCaixa::RecusarNumeroRepetido(TCaixa& caixa, const QString& numeroCaixa)
{
    FJanela.RegistrarFalha("O número de caixa " + numeroCaixa + " já foi usado nesta linha e dia de produção "
                           "(a sequência verto_pcp.sq_numero_caixa voltou atrás?): a caixa foi recusada.");
    caixa.vERRO = ERRO_0024;
}

// The box's stock entry and success audit row; the box number. A pre-label stored meanwhile by
// another station refuses the box as used (ERROR_0005), a box number already stored on the line
// that day refuses it as unnumbered (ERROR_0024), with nothing of it to keep.
QString TGravacaoCaixa::GravarLoteEntradaEAuditoria(TCaixa& caixa, bool& numeroRepetido)
{
    // Drawn ahead of the insert because the stock entry and the audit row both carry this id.
    caixa.vIdLoteEntrada = ProximoValorSequencia(FConexao, "verto_pcp.sq_lote_entrada");
    const QString numeroCaixa = PrepararNumeroCaixa(caixa);
    if (numeroCaixa.isEmpty())
        return {};
    Monitoragem("Gerando Lote Entrada");
    try {
        Q_InsereLoteEntrada.ParamByName("id_lote_entrada").AsFloat(caixa.vIdLoteEntrada);
        LigarLoteEntrada(Q_InsereLoteEntrada, caixa, numeroCaixa);
        Q_InsereLoteEntrada.ExecSQL();
    } catch (const EErroBanco& e) {
        // Each insert has its own handler, which is how this path tells the two refusals apart
        // without a lookup: a unique violation here is taken as a repeated box number, one at the
        // audit row as a used pre-label.
        if (!e.ViolacaoUnicidade())
            throw;
        RecusarNumeroRepetido(caixa, numeroCaixa);
        // Tells GravarEmTransacao to draw once more after its rollback.
        numeroRepetido = true;
        return {};
    }
    Monitoragem("Lote Entrada Gerado");
    // Has to follow the insert, as the item's closing depends on the stored entries and this box
    // is one of them.
    FecharItemProduzido(caixa);
    Monitoragem("Gerando Producao Automatizada");
    try {
        InserirAuditoria(caixa, caixa.vLinhaProducao, NumeroOuNulo(caixa.FNumeroCaixa), caixa.vIdLoteEntrada,
                         MensagemCaixaGerada);
    } catch (const EErroBanco& e) {
        if (!e.ViolacaoUnicidade())
            throw;
        // The empty return makes the caller roll back, which also takes away the stock entry and
        // item closing already executed.
        caixa.vERRO = ERRO_0005;
        return {};
    }
    Monitoragem("Producao Automatizada Gerado");
    return numeroCaixa;
}

// Serves both the separate insert and the chained statement, so a parameter added here must exist
// in both SQL texts. The id of the entry is left out because only the separate insert binds it.
void TGravacaoCaixa::LigarLoteEntrada(TQuery& q, const TCaixa& caixa, const QString& numeroCaixa)
{
    q.ParamByName("numero_caixa").AsString(numeroCaixa);
    q.ParamByName("data_producao").Value(DataOuNulo(caixa.data_producao));
    q.ParamByName("sequencial_produto").Value(NumeroOuNulo(caixa.FSequencialProduto));
    q.ParamByName("peso").AsFloat(caixa.Peso_Gravar);
    q.ParamByName("tipo_movimento").Value(FParametros.Campo("producao").Value());
    q.ParamByName("especie_movimento").AsString(caixa.v_especieMovimento);
    q.ParamByName("data_validade").Value(DataOuNulo(caixa.data_Validade));
    q.ParamByName("quantidade").AsFloat(NumeroOuZero(caixa.FPecas));
    q.ParamByName("tara_total").AsFloat(caixa.p_tara);
    q.ParamByName("reprocessamento").AsInteger(caixa.reprocessa ? 1 : 0);
    q.ParamByName("reimpressao").AsInteger(caixa.reimpressao ? 1 : 0);
    q.ParamByName("codigo_almoxarifado").AsFloat(caixa.codigo_almoxarifado);
    q.ParamByName("tara_embalagem").AsFloat(caixa.tara_embalagem);
    q.ParamByName("tara_caixa").AsFloat(caixa.peso_embalagem_externa);
    // The station's language option wins when set; 0 falls back to the box's default language.
    q.ParamByName("id_idioma").AsFloat(FOpcoes.idioma != 0 ? FOpcoes.idioma : caixa.idioma_padrao);
    q.ParamByName("data_impressa").Value(DataOuNulo(caixa.data_impressa));
    q.ParamByName("sexo").Value(caixa.sexo.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(caixa.sexo.toString()));
    q.ParamByName("origem").AsString(caixa.Origem);
    q.ParamByName("nome_terminal").AsString(FJanela.NomeEstacao());
    // Order and item are the values the details query was opened with, not columns of its current
    // row.
    q.ParamByName("id_tabela_pcp").Value(FEscolhaOrdem.Detalhes().ParamByName("ordem_producao").Valor());
    q.ParamByName("id_item_tabela_pcp").Value(FEscolhaOrdem.Detalhes().ParamByName("id_item_tabela_pcp").Valor());
    q.ParamByName("id_parametro_lote").AsFloat(caixa.parametro_lote);
    q.ParamByName("id_linha_producao").AsFloat(caixa.vLinhaProducao);
    q.ParamByName("codigo_sif").Value(FParametros.Campo("sif").Value());
    // Tested for null first, so that an item without a sales order stores null and not 0.
    const TCampo ordemVenda = FEscolhaOrdem.Detalhes().FieldByName("id_ordem_venda");
    q.ParamByName("id_ordem_venda").Value(ordemVenda.IsNull() ? QVariant() : QVariant(ordemVenda.AsFloat()));
    q.ParamByName("data_abate").Value(DataOuNulo(caixa.data_abate));
    q.ParamByName("peso_padrao_real").Value(caixa.vPesoPadraoReal != 0 ? QVariant(caixa.vPesoPadraoReal) : QVariant());
    q.ParamByName("id_processo").Value(caixa.vIdProcesso != 0 ? QVariant(caixa.vIdProcesso) : QVariant());
}

void TGravacaoCaixa::FecharItemProduzido(const TCaixa& caixa)
{
    if (caixa.vEsteira == "Asuan")
        return;
    LigarFechamentoItem(Q_FechaItemProduzido, caixa);
    Q_FechaItemProduzido.ExecSQL();
}

// The item's closing once the box makes its planned quantity; none for the Asuan conveyor.
void TGravacaoCaixa::LigarFechamentoItem(TQuery& q, const TCaixa& caixa)
{
    TQuery& detalhes = FEscolhaOrdem.Detalhes();
    // The chained statement always contains the closing, so this flag switches it off for Asuan;
    // the separate path simply does not execute its statement.
    q.ParamByName("fecha_item").AsInteger(caixa.vEsteira != "Asuan" ? 1 : 0);
    q.ParamByName("por_unidade").AsInteger(detalhes.FieldByName("tipo_unidade_medida").AsString() == "U" ? 1 : 0);
    // The names ending in _fechar keep these values apart from id_item_tabela_pcp and
    // sequencial_produto, which LigarLoteEntrada binds in the same chained statement.
    for (const auto& [parametro, campo] : {std::pair{"id_item_fechar", "id_item_tabela_pcp"},
                                           std::pair{"sequencial_produto_fechar", "sequencial_produto"}}) {
        const TCampo valor = detalhes.FieldByName(campo);
        q.ParamByName(parametro).Value(valor.IsNull() ? QVariant() : QVariant(valor.AsFloat()));
    }
    q.ParamByName("codigo_produto").AsString(caixa.FCodigoProduto);
}

double TGravacaoCaixa::InserirAuditoria(const TCaixa& caixa, const QVariant& idLinha,
                                        const QVariant& idPreEtiqueta, const QVariant& idLoteEntrada,
                                        const QString& mensagem)
{
    const QString proximoId =
        TConexao::Dialeto(FConexao)->SQLProximoValorNoComando("verto_pcp.sq_producao_automatica");
    TQuery& q = TConexao::ConsultaPreparada(FConexao, Comandos::InsereProducaoAutomatica(proximoId));
    // An empty expression means the dialect cannot draw the id inside the insert, so it is drawn
    // beforehand and bound. Either way the id is read back from the statement's result.
    if (proximoId.isEmpty())
        q.ParamByName("id_producao_automatica")
            .AsFloat(ProximoValorSequencia(FConexao, "verto_pcp.sq_producao_automatica"));
    q.ParamByName("id_linha_producao").Value(idLinha);
    q.ParamByName("id_pre_etiqueta").Value(idPreEtiqueta);
    q.ParamByName("id_lote_entrada").Value(idLoteEntrada);
    q.ParamByName("data_producao").Value(DataOuNulo(caixa.data_producao));
    q.ParamByName("string_plc").AsString(TextoAuditoria(caixa.FRetorno));
    q.ParamByName("mensagem_erro").AsString(TextoAuditoria(mensagem));
    q.ParamByName("id_tabela_pcp").Value(NumeroOuNulo(caixa.numero_op));
    q.Open();
    const double id = q.FieldByName("id_producao_automatica").AsFloat();
    q.Close();
    MostrarAuditoria(idLinha, id);
    return id;
}

void TGravacaoCaixa::MostrarAuditoria(const QVariant& idLinha, double id)
{
    // "TODAS" (line 0) shows every line's rows already.
    const qint64 linhaLida = static_cast<qint64>(FJanela.LinhaSelecionada().idLinhaProducao);
    if (linhaLida != 0 && (idLinha.isNull() || static_cast<qint64>(idLinha.toDouble()) != linhaLida))
        FJanela.IncluirAuditoriaNaGrade(linhaLida, static_cast<qint64>(id));
}

double TGravacaoCaixa::GravarAuditoriaErro(const TCaixa& caixa)
{
    // The pre-label stays null when the box has no number text, and also under ERRO_0004, even if
    // a text was read.
    const QVariant preEtiqueta = caixa.FNumeroCaixa.isEmpty() || caixa.vERRO == ERRO_0004
                                     ? QVariant()
                                     : NumeroOuNulo(caixa.FNumeroCaixa);
    return InserirAuditoria(caixa, caixa.vLinhaProducao != 0 ? QVariant(caixa.vLinhaProducao) : QVariant(),
                            preEtiqueta, PositivoOuNulo(caixa.vIdLoteEntrada), caixa.vERRO);
}

void TGravacaoCaixa::GravarAuditoriaExcecao(const TCaixa& caixa)
{
    InserirAuditoria(caixa, caixa.vLinhaProducao, NumeroOuNulo(caixa.FNumeroCaixa),
                     PositivoOuNulo(caixa.vIdLoteEntrada), caixa.vERRO);
}

// Collects what the lot step needs. It uses the net weight, so VerificarLimites must have run, and
// texts that are not numbers become 0.
TCaixaLote TGravacaoCaixa::LoteDaCaixa(const TCaixa& caixa) const
{
    TCaixaLote lote;
    lote.ordem = FEscolhaOrdem.Detalhes().ParamByName("ordem_producao").Valor().toDouble();
    lote.sequencialProduto = NumeroOuZero(caixa.FSequencialProduto);
    lote.preEtiqueta = NumeroOuZero(caixa.FNumeroCaixa);
    lote.linha = caixa.vLinhaProducao;
    lote.empresa = caixa.vEmpresa;
    lote.dataProducao = caixa.data_producao;
    lote.peso = caixa.Peso_Gravar;
    lote.tara = caixa.p_tara;
    lote.pecas = NumeroOuZero(caixa.FPecas);
    return lote;
}

bool TGravacaoCaixa::SepararLote(TCaixa& caixa, const TCaixaLote& lote)
{
    Monitoragem("Inicio Processo se utiliza exportação EUA");
    const TResultadoLote resultado = FSeparacaoLote.Separar(lote);
    // An empty result leaves vERRO as it was. The return value is independent of the error: true
    // together with an error is the refused sample whose lot GravarEmTransacao keeps.
    if (!resultado.erro.isEmpty())
        caixa.vERRO = resultado.erro;
    Monitoragem("Fim Processo se utiliza exportação EUA");
    return resultado.gravado;
}
