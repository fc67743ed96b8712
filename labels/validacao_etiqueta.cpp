/*
 * Decides whether a label copy may be issued by running a fixed chain of checks over the label
 * record. The chain stops at the first refusal, whose message goes to the caller's callback. Some
 * checks compare values of the record, others query the database, and each query check decides for
 * itself whether a failed read refuses the copy or lets it pass. One step also writes: it
 * concludes a generic production item once its boxes exceed the planned quantity. The
 * remaining-pieces SQL and the traced-reception lookup are defined outside the class and feed two
 * of the checks.
 */
#include "validacao_etiqueta.h"

#include "conexao.h"
#include "consultas_servidor.h"
#include "query.h"
#include "texto_numero.h"

#include <initializer_list>
#include <optional>

namespace {

const QString CR = "\r";

// Splits the entries of one traced reception item into weight received (entries with a reception
// item) and weight produced (entries with an order but neither a reception item nor a return-lot
// item); other entries count in neither. With one received entry of 500 and produced ones of 300
// and 180, the sums are 500 and 480. The inner join to the entries means an item without entries
// gives no row, as does one flagged to be ignored.
const QString SQLRastreioOrigem =
    "SELECT r.id_recepcao_produto, r.data_recepcao, i.id_recepcao_item_rastreado, p.unidade_medida,"
    "       COALESCE(SUM(CASE WHEN le.id_item_recepcao_produto IS NOT NULL THEN le.peso END), 0)"
    "           AS peso_recepcionado,"
    "       COALESCE(SUM(CASE WHEN le.id_item_recepcao_produto IS NULL AND le.id_tabela_pcp IS NOT NULL"
    "                          AND le.id_item_lote_devolucao IS NULL THEN le.peso END), 0)"
    "           AS peso_produzido"
    "  FROM verto_pcp.recepcao_item_rastreado i"
    "  JOIN verto_ven.recepcao_produto r ON r.id_recepcao_produto = i.id_recepcao_produto"
    "  JOIN verto_ven.produto p ON p.sequencial_produto = i.sequencial_produto"
    "  JOIN verto_pcp.lote_entrada le ON le.id_rastreio_origem = i.id_recepcao_item_rastreado"
    " WHERE i.id_recepcao_item_rastreado = :id_rastreio_origem"
    "   AND COALESCE(i.ignorar_recepcao, 0) = 0"
    " GROUP BY r.id_recepcao_produto, r.data_recepcao, i.id_recepcao_item_rastreado, p.unidade_medida";

const QString SQLSituacaoItem =
    "SELECT it.situacao, it.quantidade_produzida"
    "  FROM verto_pcp.item_tabela_pcp it"
    "  JOIN verto_ven.produto p ON p.sequencial_produto = it.sequencial_produto"
    " WHERE it.id_item_tabela_pcp = :id_item_tabela_pcp AND p.codigo_produto = :codigo_produto";

// The tolerance is a percentage added to the quantity to produce: 1000 with tolerance 5 gives
// 1050, and a Null tolerance adds nothing. An item without entries gives no row, which
// ItemGenericoCompleto takes as not complete.
const QString SQLProducaoItem =
    "SELECT COUNT(*) AS quantidade, COALESCE(SUM(le.peso), 0) AS peso, it.situacao,"
    "       it.quantidade_produzir + it.quantidade_produzir * COALESCE(it.tolerancia, 0) / 100"
    "           AS quantidade_programada"
    "  FROM verto_pcp.lote_entrada le"
    "  JOIN verto_pcp.item_tabela_pcp it ON it.id_item_tabela_pcp = le.id_item_tabela_pcp"
    "  JOIN verto_ven.produto p ON p.sequencial_produto = le.sequencial_produto"
    " WHERE le.id_tabela_pcp = :id_tabela_pcp AND le.id_item_tabela_pcp = :id_item_tabela_pcp"
    "   AND p.codigo_produto = :codigo_produto"
    " GROUP BY it.situacao, it.quantidade_produzir, it.tolerancia";

// 'C' is the state that ItemLiberado refuses, so after this update the item takes no further
// boxes.
const QString SQLConcluirItem =
    "UPDATE verto_pcp.item_tabela_pcp SET situacao = 'C' WHERE id_item_tabela_pcp = :id_item_tabela_pcp";

const QString SQLDescricaoIdioma =
    "SELECT descricao FROM verto_ven.produto_pcp"
    " WHERE sequencial_produto = :sequencial_produto AND id_idioma = :id_idioma";

const QString SQLDiasFuturosEstoque =
    "SELECT COALESCE(pm.dias_futuros_estoque, 0) AS dias"
    "  FROM verto_ven.produto p"
    "  JOIN verto_mat.material m ON m.id_material = p.id_material"
    "  JOIN verto_mat.almoxarifado a ON a.codigo_almoxarifado = m.codigo_almoxarifado"
    "  JOIN verto_mat.parametro_materiais pm ON pm.codigo_empresa = a.codigo_empresa"
    " WHERE p.codigo_produto = :codigo_produto";

const QString SQLSituacaoOrdem =
    "SELECT SUBSTR({verto_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp}"
    "(CAST(:id_tabela_pcp AS numeric)), 1, 30) AS situacao";

// Products of the materials that the family of the product's group has as raw material.
const QString SQLParametroRendimento =
    "SELECT pm.sequencial_produto"
    "  FROM verto_ven.produto p"
    "  JOIN verto_pcp.grupo g ON g.id_grupo = p.id_grupo"
    "  JOIN verto_pcp.familia f ON f.id_familia = g.id_familia"
    "  JOIN verto_pcp.familia_materia_prima fmp ON fmp.id_familia = f.id_familia"
    "  JOIN verto_mat.material m ON m.id_material = fmp.id_material"
    "  JOIN verto_ven.produto pm ON pm.id_material = m.id_material"
    " WHERE p.sequencial_produto = :sequencial_produto";

QString Dia(const QDate& data)
{
    return data.toString("dd/MM/yyyy");
}

// Numbers in their shortest form, anything else as text.
QString TextoValor(const QVariant& valor)
{
    const int tipo = valor.typeId();
    if (tipo == QMetaType::Double || tipo == QMetaType::Float)
        return TextoNumero(valor.toDouble());
    return valor.toString();
}

// Parameters bound by name.
using TParametros = std::initializer_list<std::pair<QString, QVariant>>;

// A check of values at hand: when FALHA, the copy is refused with MENSAGEM in font FONTE.
struct TRegra {
    bool falha;
    QString mensagem;
    int fonte;
};

// One run of the checks over a record, with the server's clock read once at its start.
class TValidacao {
public:
    TValidacao(const QString& conexao, const TEtiqueta& etiqueta, const TMostrar& mostrar)
        : FConexao(conexao), FEtq(etiqueta), FMostrar(mostrar), FAgora(DataServidor(conexao))
    {
    }

    bool Executar()
    {
        // The && chain keeps the order of the messages: a later check neither queries nor shows
        // anything once an earlier one has refused, so the operator gets at most one message per
        // run.
        return PecasRastreaveis() && ConferirLinha() && DataProducaoPermitida() && ValidadeFutura()
               && OrdemIniciada() && RendimentoCadastrado() && SaldoRastreio();
    }

private:
    // The connection's query for SQL with PARAMETROS bound.
    TQuery& Consulta(const QString& sql, TParametros parametros)
    {
        TQuery& q = TConexao::ConsultaPreparada(FConexao, sql);
        for (const auto& [nome, valor] : parametros)
            q.ParamByName(nome).Value(valor);
        return q;
    }

    // The first column of the first row of SQL (Null without rows); nothing when it fails.
    std::optional<QVariant> ValorSemErro(const QString& sql, TParametros parametros)
    {
        try {
            TQuery& q = Consulta(sql, parametros);
            q.Open();
            return q.Fields(0).Value();
        } catch (const std::exception&) {
            // Keeps a failed read apart from a Null value, because the callers treat them
            // differently. DataProducaoPermitida, OrdemIniciada and RendimentoCadastrado let the
            // copy pass on a failed read, while PecasRastreaveis and IdiomaCadastrado refuse it.
            return std::nullopt;
        }
    }

    // Returns false so that a check can show its message and refuse in one return statement.
    bool Recusar(const QString& mensagem, int fonte)
    {
        FMostrar(mensagem, fonte);
        return false;
    }

    // The first rule that fails shows its message; false then.
    bool Conferir(std::initializer_list<TRegra> regras)
    {
        // The caller builds the whole list before this loop starts, so every condition and message
        // is evaluated even when the first rule fails. A rule therefore cannot rely on an earlier
        // one having passed; the order only decides which message is shown.
        for (const TRegra& regra : regras) {
            if (regra.falha)
                return Recusar(regra.mensagem, regra.fonte);
        }
        return true;
    }

    bool PecasRastreaveis()
    {
        if (!FEtq.validaPcPrdRastreabilidade)
            return true;
        const auto restante = ValorSemErro(SQLPecasRestantes(), {{"ID_ITEM_TABELA_PCP", FEtq.idItemTabelaPcp},
                                                                  {"CODIGO_PRODUTO", FEtq.codigoProduto}});
        // A failed read refuses the copy without a message.
        if (!restante)
            return false;
        // A Null result counts as 0 pieces left, which refuses any positive quantity. The limit
        // itself is allowed: with 12 pieces left, a box of 12 passes and one of 13 is refused.
        const double pecas = restante->toDouble();
        return Conferir({{pecas < FEtq.qtdPC,
                          "Rastreabilidade Ativada para esta OP!" + CR + CR + "Quantidade de Peças informada ("
                              + QString::number(FEtq.qtdPC) + ") ultrapassou a quantidade restante possível("
                              + TextoNumero(pecas) + ") em Relação a Matéria Prima que Entrou na Produção!",
                          18}});
    }

    // The bar-code factory code on lines of origin "T"; the box, the item and its weight on the
    // others, except in the operations "RE" and "RP".
    bool ConferirLinha()
    {
        if (FEtq.origemProcessoLinha == "T")
            return Conferir({{FEtq.imprimeCodigoFabricaCodBar && FEtq.codigoFabricaCodBar.isEmpty(),
                              "É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! "
                              "Linha código => " + TextoNumero(FEtq.idLinhaProducao),
                              20}});
        if (FEtq.operacaoProcessoTela == "RE" || FEtq.operacaoProcessoTela == "RP")
            return true;
        // The box data is checked first, so a missing order, lot or product gets its own message
        // before the item is looked up with those values.
        if (!ConferirCaixa() || !ItemLiberado())
            return false;
        // Must come after ItemLiberado: this call may set the item to 'C', and in the opposite
        // order the very box that completes the item would be refused as belonging to a concluded
        // one.
        if (FEtq.OrdemProducaoGenerica)
            ConcluirItemGenerico();
        return IdiomaCadastrado() && PesoNaFaixa();
    }

    // Looks a value up by the same column that it returns, so the result serves only as a test of
    // existence. A failed read also comes back Null, and ConferirCaixa then reports the order or
    // lot as not informed.
    QVariant BuscaOuNulo(const QString& tabela, const QString& coluna, const QVariant& valor)
    {
        try {
            return BuscaValor(FConexao, tabela, coluna, coluna, valor);
        } catch (const std::exception&) {
            return {};
        }
    }

    bool ConferirCaixa()
    {
        const QVariant ordem = BuscaOuNulo("VERTO_PCP.TABELA_PCP", "ID_TABELA_PCP", FEtq.idTabelaPcp);
        const QVariant lote = BuscaOuNulo("VERTO_PCP.PARAMETRO_LOTE", "NUMERO_LOTE", FEtq.numeroLote);
        // The two lookups above have run by now, whichever rule fails. Quantity limits are
        // inclusive: with a minimum of 10 and a maximum of 20, boxes of 10 and 20 pieces pass, 9
        // and 21 do not. A tare of 0 is accepted. The tare, weight and quantity limits apply only
        // when their own flag in the record is set.
        return Conferir({
            {ordem.isNull(), "Ordem de Produção não informada!" + CR + "É necessário Informar!", 24},
            {lote.isNull(), "Informe o Lote!", 35},
            {FEtq.codigoProduto.trimmed().isEmpty(), "Informe o Produto!", 35},
            {FEtq.qtdPC == 0, "Informe a Quantidade de Peças!", 35},
            {FEtq.validaTara && FEtq.tara < 0, "Tara inválida, não pode ser negativa!", 30},
            {FEtq.validaPeso && FEtq.pesoLiquido == 0, "Peso inválido!" + CR + "Peso 0(zerado)!", 30},
            {FEtq.validaQtdMinima && FEtq.qtdPC < FEtq.qtdPcMinima,
             "Quantidade inferior à quantidade mínima exigida para cada caixa!" + CR + "( Mínimo: "
                 + QString::number(FEtq.qtdPcMinima) + " )",
             20},
            {FEtq.validaQtdMaxima && FEtq.qtdPC > FEtq.qtdPcMaxima,
             "Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: "
                 + QString::number(FEtq.qtdPcMaxima) + " )",
             20},
        });
    }

    // Paused, concluded or manually produced items take no boxes; a failed read shows why.
    bool ItemLiberado()
    {
        QString situacao;
        double produzida = 0;
        try {
            TQuery& q = Consulta(SQLSituacaoItem, {{"id_item_tabela_pcp", FEtq.idItemTabelaPcp},
                                                   {"codigo_produto", FEtq.codigoProduto}});
            q.Open();
            situacao = q.FieldByName("situacao").AsString();
            produzida = q.FieldByName("quantidade_produzida").AsFloat();
        } catch (const std::exception& e) {
            // Unlike the reads through ValorSemErro, the text of the exception itself goes to the
            // operator, and the copy is refused because the state of the item is unknown.
            return Recusar(QString::fromUtf8(e.what()), 12);
        }
        return Conferir({
            {situacao == "P", "Item em Pausa!", 35},
            {situacao == "C", "Item já concluído!", 35},
            {produzida > 0,
             "Operação não permitida! Já existe lançamento de produção manual para este produto "
                 + FEtq.codigoProduto + " e OP " + TextoValor(FEtq.idTabelaPcp) + " !",
             18},
        });
    }

    // Has no say in the verdict: when the read or the update fails, the item keeps its state and
    // the remaining checks go on as if nothing had been due.
    void ConcluirItemGenerico()
    {
        try {
            if (!ItemGenericoCompleto())
                return;
            Consulta(SQLConcluirItem, {{"id_item_tabela_pcp", FEtq.idItemTabelaPcp}}).ExecSQL();
        } catch (const std::exception&) {
        }
    }

    // The item is open and its boxes, this one included, pass the quantity to produce with its
    // tolerance (pieces for items counted in units, weight otherwise).
    bool ItemGenericoCompleto()
    {
        TQuery& q = Consulta(SQLProducaoItem, {{"id_tabela_pcp", FEtq.idTabelaPcp},
                                               {"id_item_tabela_pcp", FEtq.idItemTabelaPcp},
                                               {"codigo_produto", FEtq.codigoProduto}});
        q.Open();
        // Only an item in state "A" can be concluded here, so one that is in any other state is
        // left as it is.
        if (q.IsEmpty() || q.FieldByName("situacao").AsString() != "A")
            return false;
        // The box being validated is added by hand to what the query found: one more entry for
        // unit "U", its net weight otherwise. For a planned quantity of 110 in units, 109 entries
        // give 110, which is not yet above the plan; 110 entries give 111 and complete the item.
        // By weight, 1090 found plus a box of 25 gives 1115, which passes a plan of 1100.
        const double produzido = FEtq.unidadeMedidaProduto == "U"
                                     ? q.FieldByName("quantidade").AsFloat() + 1
                                     : q.FieldByName("peso").AsFloat() + FEtq.pesoLiquido;
        return q.FieldByName("quantidade_programada").AsFloat() < produzido;
    }

    bool IdiomaCadastrado()
    {
        if (!FEtq.validaIdiomaProduto)
            return true;
        const auto descricao = ValorSemErro(SQLDescricaoIdioma, {{"sequencial_produto", FEtq.sequencialProduto},
                                                                 {"id_idioma", FEtq.idIdioma}});
        // A failed read, a product without a row for the language and a Null description all end
        // up as Null here, and all three refuse the copy.
        return Conferir({{descricao.value_or(QVariant()).isNull(),
                          "Idioma não cadastrado para o produto selecionado!", 20}});
    }

    bool PesoNaFaixa()
    {
        // Both limits belong to the range: between 10 and 12 kg, a box of 12.000 passes and one of
        // 12.001 is refused. Without the flag the weights are not compared.
        return Conferir({{FEtq.validaPesoMinimoMaximo
                              && (FEtq.pesoLiquido > FEtq.pesoMaximo || FEtq.pesoLiquido < FEtq.pesoMinimo),
                          "Peso inválido!" + CR + "Deve estar entre " + FormatarNumero("0.000 Kg", FEtq.pesoMinimo)
                              + " e " + FormatarNumero("0.000 Kg", FEtq.pesoMaximo),
                          23}});
    }

    // The production day may be at most the materials' days of future stock after today.
    bool DataProducaoPermitida()
    {
        if (!FEtq.validarDataValidade)
            return true;
        const auto dias = ValorSemErro(SQLDiasFuturosEstoque, {{"codigo_produto", FEtq.codigoProduto}});
        // No parameter row, or a failed read, means no limit. A row whose parameter is Null is
        // different: the query turns it into 0 days, which makes today the last day allowed.
        if (!dias || dias->isNull())
            return true;
        // Counts from the server's day, not the workstation's, and compares days without the time.
        // With 2 days, a production day two days from now passes and one three days from now is
        // refused.
        const QDate limite = FAgora.date().addDays(dias->toInt());
        return Conferir({{limite < FEtq.dataProducao.date(),
                          "Data de Produção(" + Dia(FEtq.dataProducao.date()) + ") inválida!!" + CR
                              + "A maior data possível setada nos parâmetros de Materiais (parâmetro "
                              + "\"Dias Futuro Estoque\"" + ") é " + Dia(limite) + "." + CR
                              + "Altere o parâmetro ou modifique a data de produção na Ordem de Produção.",
                          20}});
    }

    bool ValidadeFutura()
    {
        // Compares date and time, although the message shows only the day: a validity set to
        // midnight at the start of today has already passed. No flag of the record switches this
        // check off.
        return Conferir({{FEtq.dataValidade < FAgora,
                          "Data de Validade(" + Dia(FEtq.dataValidade.date()) + ") inválida!!", 20}});
    }

    // The shared condition of OrdemIniciada and RendimentoCadastrado: both checks are skipped
    // unless the record uses yield control and its line has origin "D".
    bool RendimentoNaDesossa() const { return FEtq.utilizaRendimento && FEtq.origemProcessoLinha == "D"; }

    bool OrdemIniciada()
    {
        if (!RendimentoNaDesossa() || FEtq.operacaoProcessoTela == "RE")
            return true;
        const auto situacao = ValorSemErro(SQLSituacaoOrdem, {{"id_tabela_pcp", FEtq.idTabelaPcp}});
        // A failed read lets the copy pass, but a Null state does not: it becomes an empty text,
        // which differs from "Iniciada".
        return Conferir({{situacao && situacao->toString() != "Iniciada",
                          "Ordem de Produção não Iniciada pelo Controle de Produção!", 25}});
    }

    bool RendimentoCadastrado()
    {
        if (!RendimentoNaDesossa() || FEtq.producao != 1)
            return true;
        // Only the presence of a row matters, so the first product found is enough when the family
        // has several raw materials. No row gives Null and refuses the copy, while a failed read
        // lets it pass.
        const auto parametro = ValorSemErro(SQLParametroRendimento, {{"sequencial_produto", FEtq.sequencialProduto}});
        return Conferir({{parametro && parametro->isNull(),
                          "Rendimento ativado!!!" + CR + "Produto " + FEtq.codigoProduto.trimmed() + " não possui "
                              + "\"parâmetro de rendimento\"" + " cadastrado." + CR + "Processo abortado!",
                          25}});
    }

    // A box made of a traced reception in kilograms may not weigh more than is left to produce.
    bool SaldoRastreio()
    {
        if (FEtq.idRastreioOrigem.isNull())
            return true;
        TRastreioOrigem r;
        // This query is not wrapped in a catch, so its exceptions leave ValidarEtiqueta and reach
        // the caller.
        BuscarRastreioOrigem(FConexao, r, FEtq.idRastreioOrigem);
        // With 500 kg received and 480 kg produced, 20 kg are left: a box of 20 passes and one of
        // 20.5 is refused. The unit is compared in capitals, so "kg" counts too; products in other
        // units are not limited.
        return Conferir({{FEtq.pesoLiquido > r.saldoProduzir && r.unidadeMedida.toUpper() == "KG",
                          "Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: "
                              + FormatarNumero("#####0.00", r.pesoRecepcionado) + " Kg, Quantidade Produzida "
                              + FormatarNumero("#####0.00", r.pesoProduzido) + " Kg. Ordem de Recebimento "
                              + TextoNumero(r.idOrdemRecebimento) + " de " + Dia(r.dataRecebimento.date())
                              + " ID. Rastreio: " + TextoNumero(r.idRastreioOrigem),
                          18}});
    }

    // The object keeps references to the caller's arguments and must not outlive them. The label
    // is const, so the checks cannot change the record they judge.
    const QString& FConexao;
    const TEtiqueta& FEtq;
    const TMostrar& FMostrar;
    const QDateTime FAgora;
};

} // namespace

// Remaining pieces = factor x heads that entered - (own output + group output + composition
// output), rounded to 2 decimals. Heads: deboning weighings of the order's production orders on
// deboning lines, and slaughter registrations of the item on slaughter lines whose cattle were
// slaughtered on the order's day for its company, by the traceability model of the sales order's
// destination (or, for an item without sales order, once per domestic destination).
QString SQLPecasRestantes()
{
    // Starts at FROM and ends inside the WHERE, so that each use can put its own COUNT before it
    // and add a condition after it; the aliases it and t come from the outer query. The first use
    // needs a sales order to match, so it counts 0 for an item without one, and the second takes
    // over: 10 registrations with 2 domestic destinations count as 20 heads.
    const QString registrosAbate =
        "  FROM verto_pec.registro_abate ra "
        "  JOIN verto_pec.carcaca_pesagem cp ON cp.id_carcaca_pesagem = ra.id_carcaca_pesagem "
        "  JOIN verto_pec.lote_abate la ON la.id_lote_abate = cp.id_lote_abate "
        "  JOIN verto_pec.ordem_compra_gado ocg ON ocg.id_ordem_compra_gado = la.id_ordem_compra_gado "
        "  JOIN verto_pcp.linha_producao lm ON lm.id_linha_producao = ra.id_linha_producao "
        " WHERE ra.id_item_tabela_pcp = it.id_item_tabela_pcp "
        "   AND lm.tipo_processo = 'M' "
        "   AND ocg.data_abate = t.data_programacao "
        "   AND ocg.codigo_empresa = t.codigo_empresa ";
    // Worked example: factor 2 with 40 deboning weighings and 10 matching slaughter registrations
    // gives 2 x 50 = 100. Own output of 30 leaves 70. Another product of the group with 20 pieces
    // and factor 4 used 20 / 4 = 5 heads, worth 2 x 5 = 10 here, which leaves 60. For that
    // division a Null factor counts as 1, and a factor of 0 takes the pieces undivided. From the
    // composition groups only the product with the largest total is taken off: totals of 5 and 3
    // subtract 5, leaving 55. Composition products of the own group are subtracted in full.
    return "SELECT ROUND("
           "  it.fator_rastreabilidade_desossa * ("
           "    (SELECT COUNT(*) FROM verto_pec.pesagem_desossa pd "
           "       JOIN verto_pcp.ordem_producao op ON op.id_ordem_producao = pd.id_ordem_producao "
           "       JOIN verto_pcp.linha_producao ld ON ld.id_linha_producao = op.id_linha_producao "
           "      WHERE op.id_tabela_pcp = it.id_tabela_pcp AND ld.tipo_processo = 'D') "
           "  + (SELECT COUNT(*) " + registrosAbate +
           "       AND EXISTS (SELECT 1 FROM verto_ven.ordem_venda ov "
           "                     JOIN verto_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate "
           "                    WHERE ov.id_ordem_venda = COALESCE(t.id_ordem_venda, it.id_ordem_venda) "
           "                      AND ((da.modelo_rastreabilidade = 'N' AND ra.resultado_classificacao IN ('EX', 'NR')) "
           "                        OR (da.modelo_rastreabilidade IN ('S', 'B') AND ra.resultado_classificacao = 'EX')))) "
           "  + CASE WHEN COALESCE(t.id_ordem_venda, it.id_ordem_venda) IS NULL "
           "         THEN (SELECT COUNT(*) " + registrosAbate + ") "
           "              * (SELECT COUNT(*) FROM verto_pec.destino_abate dm "
           "                  WHERE dm.mercado_interno = 1 AND dm.tipo_destino = 'D') "
           "         ELSE 0 END) "
           "  - (SELECT COALESCE(SUM(le.quantidade), 0) FROM verto_pcp.lote_entrada le "
           "      WHERE le.id_tabela_pcp = it.id_tabela_pcp "
           "        AND le.sequencial_produto = p.sequencial_produto) "
           "  - ROUND(it.fator_rastreabilidade_desossa * "
           "      (SELECT COALESCE(SUM(CASE WHEN COALESCE(ig.fator_rastreabilidade_desossa, 1) = 0 "
           "                                THEN le.quantidade "
           "                                ELSE le.quantidade / COALESCE(ig.fator_rastreabilidade_desossa, 1) END), 0) "
           "         FROM verto_pcp.lote_entrada le "
           "         JOIN verto_pcp.item_tabela_pcp ig ON ig.id_item_tabela_pcp = le.id_item_tabela_pcp "
           "         JOIN verto_ven.produto pg ON pg.sequencial_produto = le.sequencial_produto "
           "        WHERE le.id_tabela_pcp = it.id_tabela_pcp AND ig.id_tabela_pcp = it.id_tabela_pcp "
           "          AND pg.id_grupo = p.id_grupo AND pg.sequencial_produto <> p.sequencial_produto), 2) "
           "  - COALESCE((SELECT SUM(le.quantidade) FROM verto_pcp.lote_entrada le "
           "                JOIN verto_ven.produto pc ON pc.sequencial_produto = le.sequencial_produto "
           "               WHERE le.id_tabela_pcp = it.id_tabela_pcp "
           "                 AND pc.id_grupo IN (SELECT fcp.id_grupo FROM verto_pcp.familia_composicao_produto fcp "
           "                                      WHERE fcp.sequencial_produto = p.sequencial_produto) "
           "               GROUP BY le.sequencial_produto ORDER BY 1 DESC LIMIT 1), 0) "
           "  - (SELECT COALESCE(SUM(le.quantidade), 0) FROM verto_pcp.lote_entrada le "
           "      WHERE le.id_tabela_pcp = it.id_tabela_pcp "
           "        AND le.sequencial_produto IN (SELECT fcp.sequencial_produto "
           "                                         FROM verto_pcp.familia_composicao_produto fcp "
           "                                        WHERE fcp.id_grupo = p.id_grupo)), 2) "
           "       AS QUANTIDADE_PC_RESTANTE "
           "  FROM verto_pcp.item_tabela_pcp it "
           "  JOIN verto_pcp.tabela_pcp t ON t.id_tabela_pcp = it.id_tabela_pcp "
           "  JOIN verto_ven.produto p ON p.codigo_produto = :CODIGO_PRODUTO "
           " WHERE it.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP";
}

void BuscarRastreioOrigem(const QString& conexao, TRastreioOrigem& rastreio, const QVariant& idRastreioOrigem)
{
    TQuery& q = TConexao::ConsultaPreparada(conexao, SQLRastreioOrigem);
    q.ParamByName("id_rastreio_origem").Value(idRastreioOrigem);
    q.Open();
    // Without a row the structure keeps the values it came with, so a caller must pass a fresh one
    // or it would read the figures of an earlier lookup.
    if (q.IsEmpty())
        return;
    rastreio.idOrdemRecebimento = q.FieldByName("id_recepcao_produto").AsFloat();
    rastreio.dataRecebimento = q.FieldByName("data_recepcao").AsDateTime();
    rastreio.idRastreioOrigem = q.FieldByName("id_recepcao_item_rastreado").AsFloat();
    rastreio.pesoRecepcionado = q.FieldByName("peso_recepcionado").AsFloat();
    rastreio.pesoProduzido = q.FieldByName("peso_produzido").AsFloat();
    // The balance goes below zero when more was produced than received: 500 received and 520
    // produced give -20, and SaldoRastreio then refuses any box with a positive weight in
    // kilograms.
    rastreio.saldoProduzir = rastreio.pesoRecepcionado - rastreio.pesoProduzido;
    rastreio.unidadeMedida = q.FieldByName("unidade_medida").AsString();
}

bool ValidarEtiqueta(const QString& conexao, const TEtiqueta& etiqueta, const TMostrar& mostrar)
{
    // A new object for each call means a new reading of the server's clock, and it lives only for
    // this expression, within the lifetime of the arguments it refers to.
    return TValidacao(conexao, etiqueta, mostrar).Executar();
}
