/*
 * Records a printed box as a stock entry, then carries out the follow-up postings the label asks
 * for. GerarLoteEntrada draws the new id and inserts the row before anything else, because the
 * links to the internal labels and the production row refer to that id. A reprocessed box also
 * cancels the entry it replaces and posts its exit. The small converters at the top decide which
 * label values reach the database as NULL, as whole days, or as a given type.
 */
#include "lote_entrada_etiqueta.h"

#include "conexao.h"
#include "consultas_servidor.h"
#include "query.h"
#include "texto_numero.h"

namespace {

const QString MensagemSaidaProducao = "Gerado Lote Entrada (Saída de Produção)";

// Zero stands for "not given" in the columns that use this, so it is stored as NULL; 12.5 stays
// 12.5.
QVariant NuloSeZero(double valor)
{
    return valor != 0 ? QVariant(valor) : QVariant();
}

// The same rule for a variant. Text that is not a number converts to 0 and becomes NULL too, while
// an accepted value keeps its original type.
QVariant NuloSeZero(const QVariant& valor)
{
    return valor.isNull() || valor.toDouble() == 0 ? QVariant() : valor;
}

// The day of VALOR at 00:00:00, computed here so that both servers store the same value.
QVariant Dia(const QDateTime& valor)
{
    return valor.isValid() ? QVariant(valor.date().startOfDay()) : QVariant();
}

// A null or unreadable date converts to an invalid QDateTime, which the overload above turns into
// NULL.
QVariant Dia(const QVariant& valor)
{
    return Dia(valor.toDateTime());
}

// Null is tested first because toString would turn it into an empty text instead of keeping it
// null.
QVariant Texto(const QVariant& valor)
{
    return valor.isNull() ? QVariant() : QVariant(valor.toString());
}

QVariant Numero(const QVariant& valor)
{
    return valor.isNull() ? QVariant() : QVariant(valor.toDouble());
}

// Each column of the stock entry with its value for the box.
QList<QPair<QString, QVariant>> ColunasLoteEntrada(const TEtiqueta& e)
{
    // Each name serves as both the column and its parameter, so a new column needs just one pair
    // here, and no name may appear twice.
    return {{"id_lote_entrada", e.idLoteEntradaGerado}, {"numero_caixa", e.numeroCaixa},
            {"data_producao", Dia(e.dataProducao)}, {"sequencial_produto", e.sequencialProduto},
            {"peso", e.pesoLiquido}, {"tipo_movimento", e.tipoMovimento},
            {"especie_movimento", e.especieMovimento}, {"id_parametro_lote", e.idParametroLote},
            {"data_validade", Dia(e.dataValidade)}, {"quantidade", e.qtdPC},
            {"tipo_embalagem", Numero(e.tipoEmbalagem)}, {"tara_total", e.tara},
            {"reimpressao", e.reimpressao}, {"producao", e.producao}, {"reprocessamento", e.reprocessamento},
            {"tara_embalagem", e.taraEmbalagem}, {"tara_caixa", e.taraCaixa}, {"id_tabela_pcp", e.idTabelaPcp},
            {"id_idioma", e.idIdioma}, {"id_item_tabela_pcp", e.idItemTabelaPcp},
            {"data_impressa", Dia(e.dataImpressa)}, {"data_abate", Dia(e.dataAbate)},
            {"id_lote_anterior", e.idLoteAnteriorRep}, {"data_congelamento", Dia(e.dataCongelamento)},
            {"sexo", Texto(e.sexo)}, {"codigo_sif", e.codigoSif}, {"id_local_producao", e.idLocalProducao},
            {"id_linha_producao", e.idLinhaProducao}, {"id_ordem_venda", e.idOrdemVenda},
            {"id_pallet", e.idPallet}, {"nome_terminal", e.nomeTerminal},
            {"peso_padrao_real", NuloSeZero(e.pesoPadraoReal)}, {"id_processo", NuloSeZero(e.idProcesso)},
            {"agruparprocesso", e.agruparProcesso},
            {"utiliza_processo_producao", e.utilizaProcessoProducao ? 1 : 0}, {"qtde_vara", e.qtdeVara},
            {"id_recipiente_industrial", NuloSeZero(e.idRecipienteIndustrial)},
            {"tara_total_vara", e.taraTotalVara}, {"peso_recipiente", e.pesoRecipiente},
            {"id_recepcao_origem", NuloSeZero(e.idRecepcaoOrigem)},
            {"id_rastreio_origem", NuloSeZero(e.idRastreioOrigem)}};
}

void InserirLoteEntrada(const QString& conexao, const TEtiqueta& etiqueta)
{
    const QList<QPair<QString, QVariant>> valores = ColunasLoteEntrada(etiqueta);
    QStringList colunas;
    for (const auto& [coluna, valor] : valores)
        colunas.append(coluna);
    // The column list is joined twice: columns a and b give "(a, b) VALUES (:a, :b)", the first
    // colon coming from the literal and the others from the separator. Both loops run over the
    // same list, so every parameter named in the text receives a value.
    TQuery& q = TConexao::ConsultaPreparada(conexao, "INSERT INTO verto_pcp.lote_entrada (" + colunas.join(", ")
                                                         + ") VALUES (:" + colunas.join(", :") + ")");
    for (const auto& [coluna, valor] : valores)
        q.ParamByName(coluna).Value(valor);
    q.ExecSQL();
}

// The replaced entry with the store it leaves from (its own, else its product's material's).
TQuery& LerLoteAnterior(const QString& conexao, const QVariant& idLoteEntrada)
{
    // The inner joins mean an entry whose product or material is not found yields no row, just
    // like an unknown id. Each selected column name is also a parameter name in LancarSaida, so
    // the two statements must change together.
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "SELECT le.id_lote_entrada, le.sequencial_produto,"
                 "       COALESCE(le.codigo_almoxarifado, m.codigo_almoxarifado) AS codigo_almoxarifado,"
                 "       le.numero_caixa, le.data_producao, le.peso, le.tipo_movimento, le.especie_movimento"
                 "  FROM verto_pcp.lote_entrada le"
                 "  JOIN verto_ven.produto p ON p.sequencial_produto = le.sequencial_produto"
                 "  JOIN verto_mat.material m ON m.id_material = p.id_material"
                 " WHERE le.id_lote_entrada = :id_lote_entrada");
    q.ParamByName("id_lote_entrada").Value(idLoteEntrada);
    q.Open();
    return q;
}

// Sets both flags in one statement: the replaced entry counts as reprocessed and as cancelled.
void MarcarReprocessada(const QString& conexao, const QVariant& idLoteEntrada)
{
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "UPDATE verto_pcp.lote_entrada SET reprocessamento = 1, cancelado = 1"
                 " WHERE id_lote_entrada = :id_lote_entrada");
    q.ParamByName("id_lote_entrada").Value(idLoteEntrada);
    q.ExecSQL();
}

// The exit posting of the replaced entry, each column read binding the argument of its name; the
// routine's signature gives every argument its type.
void LancarSaida(const QString& conexao, const TQuery& anterior)
{
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "SELECT {verto_pcp.pkg_conta_corrente_lote.incluir}(:id_lote_entrada, NULL, NULL, NULL, NULL,"
                 " NULL, :sequencial_produto, :codigo_almoxarifado, :numero_caixa, :data_producao, :peso,"
                 " :id_lote_entrada, :tipo_movimento, :especie_movimento, NULL, 'S', 0)");
    // The fields of LerLoteAnterior drive the binding, so a column added there without a parameter
    // of the same name here has nothing to bind to. id_lote_entrada is bound once although the
    // call uses it in two places.
    for (const QString& campo : anterior.NomesCampos())
        q.ParamByName(campo).Value(anterior.FieldByName(campo).Value());
    q.ExecSQL();
}

// The old row is read before it is marked. When it is not found, neither the mark nor the exit
// posting is made and the new entry stands alone.
void RetirarReprocessada(const QString& conexao, const TEtiqueta& etiqueta)
{
    const TQuery& anterior = LerLoteAnterior(conexao, etiqueta.idLoteAnteriorRep);
    if (anterior.IsEmpty())
        return;
    MarcarReprocessada(conexao, etiqueta.idLoteAnteriorRep);
    LancarSaida(conexao, anterior);
}

// Needs an open Q_EtiquetaInterna, which GerarLoteEntrada checks before calling. It moves that
// query's cursor, so a caller's position in it is lost.
void VincularEtiquetasInternas(const QString& conexao, const TEtiqueta& etiqueta)
{
    TQuery& internas = *etiqueta.Q_EtiquetaInterna;
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "UPDATE verto_pcp.etiqueta_interna SET id_lote_entrada = :id_lote_entrada"
                 " WHERE id_etiqueta_interna = :id_etiqueta_interna");
    // The entry's id is the same for every label and is bound once; the loop changes just the
    // label's id.
    q.ParamByName("id_lote_entrada").Value(etiqueta.idLoteEntradaGerado);
    // First rewinds the query, so labels before the current position are linked as well.
    for (internas.First(); !internas.Eof(); internas.Next()) {
        q.ParamByName("id_etiqueta_interna").AsFloat(internas.FieldByName("ID").AsFloat());
        q.ExecSQL();
    }
    // Reopening runs the query again, so its rows reflect the links just written.
    internas.Close();
    internas.Open();
}

// Pre-label reading, pieces with two digits and net weight in grams: "<leitura>%02%20500g".
QString TextoPlc(const TEtiqueta& etiqueta)
{
    // For 2 pieces and a net weight of 20.5, the mask gives "02" and 20.5 * 1000 gives 20500,
    // hence "%02%20500g" after the reading.
    return etiqueta.PreEtiquetasLeitura + "%" + FormatarNumero("00", etiqueta.PreEtiquetaQtdePecas) + "%"
           + TextoNumero(etiqueta.pesoLiquido * 1000) + "g";
}

// Writes the audit row of the box, with an id from its own sequence. The creation date and user
// come from the {agora} and {usuario} markers in the SQL, not from parameters, and mensagem_erro
// takes the fixed production-exit text.
void InserirProducaoAutomatica(const QString& conexao, const TEtiqueta& etiqueta)
{
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "INSERT INTO verto_pcp.producao_automatica ("
                 " id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao,"
                 " data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica"
                 ") VALUES ("
                 " :id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, :data_producao,"
                 " {agora}, {usuario}, :string_plc, :mensagem_erro, :id_tabela_pcp, 0)");
    q.ParamByName("id_producao_automatica")
        .AsFloat(ProximoValorSequencia(conexao, "verto_pcp.sq_producao_automatica"));
    q.ParamByName("id_linha_producao").AsFloat(etiqueta.idLinhaProducao);
    q.ParamByName("id_pre_etiqueta").AsFloat(etiqueta.PreEtiquetaID);
    q.ParamByName("id_lote_entrada").Value(etiqueta.idLoteEntradaGerado);
    q.ParamByName("data_producao").AsDateTime(etiqueta.dataProducao);
    q.ParamByName("string_plc").AsString(TextoPlc(etiqueta));
    q.ParamByName("mensagem_erro").AsString(MensagemSaidaProducao);
    q.ParamByName("id_tabela_pcp").Value(etiqueta.idTabelaPcp);
    q.ExecSQL();
}

} // namespace

void GerarLoteEntrada(const QString& conexao, TEtiqueta& etiqueta)
{
    // The id goes into the label first because the INSERT and the later steps read it from there,
    // as does the caller afterwards.
    etiqueta.idLoteEntradaGerado = ProximoValorSequencia(conexao, "verto_pcp.sq_lote_entrada");
    InserirLoteEntrada(conexao, etiqueta);
    // Just the value 1 retires the old entry; any other leaves idLoteAnteriorRep as a plain
    // reference in the new row.
    if (etiqueta.reprocessamento == 1)
        RetirarReprocessada(conexao, etiqueta);
    // A label without internal labels may have no query at all or a closed one, so both are tested
    // before its rows are walked.
    if (etiqueta.Q_EtiquetaInterna && etiqueta.Q_EtiquetaInterna->Active())
        VincularEtiquetasInternas(conexao, etiqueta);
    if (etiqueta.geraProducaoAutomatica)
        InserirProducaoAutomatica(conexao, etiqueta);
}
