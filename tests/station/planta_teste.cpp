/*
 * Builds a small production plant in a test database and gives the tests the means to change it,
 * query it and run stations against it. The constructor opens the database, reads the server's
 * date and user, inserts the linked rows and hands the connection to the label workers, which the
 * destructor stops before the database goes. The helpers build their SQL from column maps and
 * share one connection. For concurrent tests, each station runs in its own thread on a clone of
 * that connection, and a window can hold the stations together at a chosen message. A box string
 * is finally driven through registration and reduced to a result text.
 */
#include "planta_teste.h"

#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "query.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QThread>
#include "trabalhadores_etiqueta.h"

const QString TPlantaTeste::CodigoProduto = "12345";
const QString TPlantaTeste::Conexao = "estacao";

namespace {

// With the prefix ":v_", the columns a and b give ":v_a, :v_b".
QString ListaParametros(const QStringList& colunas, const QString& prefixo)
{
    QStringList itens;
    for (const QString& c : colunas)
        itens.append(prefixo + c);
    return itens.join(", ");
}

// Binds by name, so each key needs a placeholder with the same "v_" prefix that Inserir and
// Atualizar write.
void Ligar(TQuery& q, const QVariantMap& valores)
{
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        q.ParamByName("v_" + it.key()).Value(it.value());
}

// Keys are lower case whatever case the driver reports, so callers look columns up in lower case.
// If a query returns two columns with one name, the later one wins.
QVariantMap LinhaAtual(const TQuery& q)
{
    QVariantMap linha;
    for (int c = 0; c < q.FieldCount(); ++c)
        linha.insert(q.NomesCampos()[c].toLower(), q.Fields(c).Value());
    return linha;
}

} // namespace

TPlantaTeste::TPlantaTeste() : FBanco(std::make_unique<TBancoTeste>())
{
    FBanco->Abrir(Conexao);
    // The day comes from the server's clock, so the order is programmed for the server's today
    // even when the local date differs.
    FHoje = DataServidor(Conexao).date().startOfDay();
    FUsuario = UsuarioAtual(Conexao);
    // Needs the date and the user read just above, as both go into the rows.
    CriarPlanta();
    TrabalhadoresEtiqueta::DefinirConexaoAdotada(Conexao);
}

TPlantaTeste::~TPlantaTeste()
{
    // Members are destroyed after this body, so the workers stop while FBanco and its connection
    // still exist.
    TrabalhadoresEtiqueta::Encerrar();
}

// Fills the window with the same line that CriarPlanta stores, without reading it back. A change
// to the line's description, supplier or error-label flag has to be made in both places.
void TPlantaTeste::PrepararJanela(TJanelaTeste& janela) const
{
    janela.linha.idLinhaProducao = Linha;
    janela.linha.codigoEmpresa = Empresa;
    janela.linha.descricao = "LINHA TESTE";
    janela.linha.fornecedorEsteiraAutomat = "Torfresma";
    janela.linha.imprimeEtiquetaErro = 1;
    janela.processo = {};
}

void TPlantaTeste::Inserir(const QString& tabela, const QVariantMap& valores)
{
    // The map keeps its keys sorted, so columns and placeholders come out in the same order. Only
    // the values are bound; table and column names go into the text as they are.
    const QStringList colunas = valores.keys();
    TQuery q(Conexao, "INSERT INTO " + tabela + " (" + colunas.join(", ") + ") VALUES ("
                          + ListaParametros(colunas, ":v_") + ")");
    Ligar(q, valores);
    q.ExecSQL();
}

// The condition is raw SQL, and an empty one updates every row of the table.
void TPlantaTeste::Atualizar(const QString& tabela, const QVariantMap& valores,
                             const QString& condicao)
{
    QStringList atribuicoes;
    for (const QString& c : valores.keys())
        atribuicoes.append(c + " = :v_" + c);
    TQuery q(Conexao, "UPDATE " + tabela + " SET " + atribuicoes.join(", ")
                          + (condicao.isEmpty() ? QString() : " WHERE " + condicao));
    Ligar(q, valores);
    q.ExecSQL();
}

// Runs the text through the dialect's script call instead of TQuery, so there are no parameters to
// bind.
void TPlantaTeste::ExecutarDireto(const QString& sql)
{
    QSqlDatabase banco = TConexao::Banco(Conexao);
    TConexao::Dialeto(Conexao)->ExecutarScript(banco, sql);
}

// Makes the database itself reject the success audit row, so a test can see what happens when that
// last write fails. Only inserts with the message 'Gerado Lote Entrada' are stopped; error audits
// still go in. Each arming needs a matching call with false, because creating a trigger that
// already exists fails.
void FalharAuditoriaDeSucesso(const QString& conexao, TDriverBanco driver, bool falhar)
{
    QSqlDatabase banco = TConexao::Banco(conexao);
    const auto dialeto = TConexao::Dialeto(conexao);
    const bool postgresql = driver == TDriverBanco::PostgreSQL;
    // PostgreSQL names a trigger together with its table, while SQLite puts the schema on the
    // trigger. The PostgreSQL function stays behind after the drop, which is why arming uses
    // CREATE OR REPLACE.
    if (!falhar)
        dialeto->ExecutarScript(banco, postgresql ? "DROP TRIGGER tg_falha_teste ON verto_pcp.producao_automatica"
                                                  : "DROP TRIGGER verto_pcp.tg_falha_teste");
    else if (postgresql)
        dialeto->ExecutarScript(banco,
            "CREATE OR REPLACE FUNCTION verto_pcp.falha_teste() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN RAISE EXCEPTION 'falha injetada'; END $$; "
            "CREATE TRIGGER tg_falha_teste BEFORE INSERT ON verto_pcp.producao_automatica FOR EACH ROW "
            "WHEN (NEW.mensagem_erro = 'Gerado Lote Entrada') EXECUTE FUNCTION verto_pcp.falha_teste();");
    else
        dialeto->ExecutarScript(banco,
            "CREATE TRIGGER verto_pcp.tg_falha_teste BEFORE INSERT ON producao_automatica "
            "WHEN NEW.mensagem_erro = 'Gerado Lote Entrada' BEGIN SELECT RAISE(ABORT, 'falha injetada'); END;");
}

void TPlantaTeste::FalharAuditoriaDeSucesso(bool falhar)
{
    ::FalharAuditoriaDeSucesso(Conexao, FBanco->Driver(), falhar);
}

void TPlantaTeste::DefinirPortaImpressora(const QString& porta)
{
    // Removing this terminal's row first lets a test change the port repeatedly, since the new row
    // always has id 1.
    Apagar("verto_pcp.parametro_balanca", "estacao = '" + NomeTerminal() + "'");
    Inserir("verto_pcp.parametro_balanca", {{"id_parametro_balanca", 1}, {"codigo_empresa", Empresa},
                                            {"estacao", NomeTerminal()}, {"porta_impressora_1", porta}});
}

// An empty condition deletes every row.
void TPlantaTeste::Apagar(const QString& tabela, const QString& condicao)
{
    TQuery q(Conexao, "DELETE FROM " + tabela + (condicao.isEmpty() ? QString() : " WHERE " + condicao));
    q.ExecSQL();
}

int TPlantaTeste::Contar(const QString& tabela, const QString& condicao)
{
    TQuery q(Conexao, "SELECT COUNT(*) AS n FROM " + tabela
                          + (condicao.isEmpty() ? QString() : " WHERE " + condicao));
    // COUNT returns a row even for an empty table, so no empty check is needed.
    q.Open();
    return static_cast<int>(q.FieldByName("n").AsInteger());
}

QVariantMap TPlantaTeste::Consultar(const QString& sql)
{
    TQuery q(Conexao, sql);
    q.Open();
    // Only the first row is returned; no row gives an empty map.
    return q.IsEmpty() ? QVariantMap() : LinhaAtual(q);
}

// Rows keep the order of the query, so a test that depends on it needs an ORDER BY.
QList<QVariantMap> TPlantaTeste::ConsultarTodas(const QString& sql)
{
    TQuery q(Conexao, sql);
    q.Open();
    QList<QVariantMap> linhas;
    for (q.First(); !q.Eof(); q.Next())
        linhas.append(LinhaAtual(q));
    return linhas;
}

// Rows that others refer to are inserted first: the company before its line, the packaging and
// material before the product, the order before its item. New rows should keep to this.
void TPlantaTeste::CriarPlanta()
{
    Inserir("verto_fis.empresa", {{"codigo_empresa", Empresa}, {"razao_social", "Frigorifico Teste"},
                                  {"sif", "4321"}});
    Inserir("verto.empresas_permitidas", {{"usuario", FUsuario}, {"codigo_empresa", Empresa}});
    Inserir("verto_mat.tipo_movimentacao",
            {{"codigo_tipo_movimentacao", 11}, {"descricao", "PRODUCAO"}, {"codigo_especie", "PRD"}});
    Inserir("verto_mat.almoxarifado",
            {{"codigo_almoxarifado", 3}, {"codigo_empresa", Empresa}, {"descricao", "ACABADOS"}});
    Inserir("verto_pcp.parametros", {{"codigo_empresa", Empresa}, {"producao", 11},
                                     {"utiliza_controle_producao", 0}, {"informar_layout_reprocesso", 0},
                                     {"tara_carretilha", 0}, {"tara_gancheira", 0}});
    Inserir("verto_pcp.parametro_numero_etiqueta", {{"codigo_empresa", Empresa}, {"imprime_empresa", 0}});
    Inserir("verto_pcp.linha_producao",
            {{"id_linha_producao", Linha}, {"codigo_empresa", Empresa}, {"descricao", "LINHA TESTE"},
             {"ativa", 1}, {"utiliza_esteira_automatizada", 1}, {"fornecedor_esteira_automat", "Torfresma"},
             {"tipo_processo", "D"}, {"codigo_fabrica", "7"}, {"imprime_etiqueta_erro", 1},
             {"permite_selecionar_op", 0}, {"timeout_pesagem", 7000}});
    Inserir("verto_pcp.usuario_linha_producao", {{"usuario", FUsuario}, {"id_linha_producao", Linha}});
    Inserir("verto_ven.layout_exp", {{"id_layout_exp", Layout}, {"descricao", "CAIXA"}, {"ativo", 1},
                                     {"novo_layout", 1}, {"id_idioma", 14},
                                     {"sql", "SELECT 1 AS UM"}, {"layout_etiqueta", "^XA^XZ"}});
    Inserir("verto_ven.embalagem", {{"id_embalagem", Embalagem}, {"descricao", "CAIXA PAPELAO"}, {"peso", 0.5}});
    Inserir("verto_ven.linha", {{"id_linha", 2}, {"descricao", "CORTES"}, {"origem", "P"}});
    Inserir("verto_mat.material", {{"id_material", Material}, {"descricao", "CORTES"},
                                   {"codigo_almoxarifado", 3}, {"id_layout_exp", Layout}});
    Inserir("verto_ven.produto",
            {{"sequencial_produto", SequencialProduto}, {"codigo_produto", CodigoProduto},
             {"descricao", "PICANHA"}, {"id_embalagem", Embalagem}, {"id_linha", 2},
             {"id_material", Material}, {"peso_liquido", 20}, {"peso_bruto", 20},
             {"permite_peso_padrao", 0}, {"dias_validade", 30}});
    Inserir("verto_pcp.tabela_pcp",
            {{"id_tabela_pcp", Ordem}, {"codigo_empresa", Empresa}, {"id_linha_producao", Linha},
             {"descricao", "OP TESTE"}, {"data_programacao", FHoje}, {"prioridade", 1},
             {"situacao", "A"}, {"origem", "P"}, {"operacao", "P"}});
    Inserir("verto_pcp.item_tabela_pcp",
            {{"id_item_tabela_pcp", Item}, {"id_tabela_pcp", Ordem},
             {"sequencial_produto", SequencialProduto}, {"situacao", "A"}, {"prioridade_producao", 1},
             {"quantidade_produzir", 100}, {"tipo_unidade_medida", "U"}, {"qtd_minima_pecas", 0},
             {"qtd_maxima_pecas", 99}, {"limite_minimo_peso", 0}, {"limite_maximo_peso", 0},
             {"id_layout_exp", Layout}, {"id_idioma", 14}});
    // Ten pre-labels, 1001 to 1010, are available, with the id repeated as text in id_alfa.
    for (int id = 1001; id <= 1010; ++id)
        Inserir("verto_pcp.pre_etiqueta", {{"id_pre_etiqueta", id}, {"id_alfa", QString::number(id)},
                                           {"id_linha_producao", Linha}, {"amostra", "N"}});
}

// Product "12345", pre-label 1001, 5 pieces and "20000" give "0000123450000001001R1005%20000g".
// Padding never cuts, so 100 pieces would widen the field and shift the rest. The grams go in
// untouched, which lets a test send malformed text.
QString StringCaixa(const QString& codigoProduto, qint64 preEtiqueta, int pecas, const QString& gramas)
{
    return codigoProduto.rightJustified(9, '0') + QString::number(preEtiqueta).rightJustified(10, '0')
           + "R1" + "0" + QString::number(pecas).rightJustified(2, '0') + "%" + gramas + "g";
}

quint16 PortaLivre()
{
    QTcpServer s;
    // Port 0 lets the system pick a free one. The socket closes on return, so the caller can bind
    // the port itself.
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Holds each station at the matching message until all of them have reached it the same number of
// times.
void TJanelaEmPasso::Monitoragem(const QString& mensagem)
{
    TJanelaTeste::Monitoragem(mensagem);
    if (!mensagem.startsWith(FMensagem))
        return;
    const int passo = ++FPassos;
    ++FChegadas;
    const QDeadlineTimer limite(10000);
    // The arrival count is never reset, so the target grows with each step: 3 stations at their
    // second step wait for 6 arrivals. The ten-second limit keeps a station that failed earlier
    // from blocking the others.
    while (FChegadas < FEstacoes * passo && !limite.hasExpired())
        QThread::msleep(1);
}

bool ExecutarEstacoes(int estacoes, const std::function<void(const QString& conexao, int estacao)>& corpo)
{
    QList<QThread*> threads;
    for (int e = 1; e <= estacoes; ++e) {
        threads.append(QThread::create([&corpo, e] {
            const QString conexao = QString("estacao_%1").arg(e);
            // A Qt database connection may only be used in the thread that created it, so the
            // clone is opened, used and closed here. The body must handle its own exceptions,
            // since one leaving the thread ends the process.
            TConexao::Clonar(TPlantaTeste::Conexao, conexao);
            corpo(conexao, e);
            TConexao::Fechar(conexao);
        }));
    }
    for (QThread* t : threads)
        t->start();
    bool terminaram = true;
    for (QThread* t : threads) {
        // The 120 seconds count for each wait, not for the whole run. A thread still running is
        // not deleted, because destroying a running QThread aborts the program.
        if (t->wait(120000))
            delete t;
        else
            terminaram = false;
    }
    return terminaram;
}

TRegistroTeste::TRegistroTeste(TJanelaEstacao& janela, const QString& conexao)
    : registro(conexao, janela, opcoes)
{
    // Copied once from the selected line, so the window has to be prepared before this object is
    // built.
    caixa.vEsteira = janela.LinhaSelecionada().fornecedorEsteiraAutomat;
    caixa.vImprimiEtiquetaErro = janela.LinhaSelecionada().imprimeEtiquetaErro;
}

// Returns an empty text for an accepted box, the error text for a refused one, and "excecao: "
// plus the message when EErro is thrown. Other exception types pass through to the caller.
QString ProcessarCaixa(TRegistroTeste& t, const QString& caixa)
{
    t.caixa.Zerar();
    t.caixa.FRetorno = caixa;
    try {
        t.registro.Registrar(t.caixa);
        // A refusal is audited here only if registration has not already recorded one, which
        // avoids a second row.
        if (!t.caixa.vERRO.isEmpty() && t.caixa.vIdAuditoriaErro == 0)
            t.registro.Gravacao().GravarAuditoriaErro(t.caixa);
        return t.caixa.vERRO;
    } catch (const EErro& e) {
        t.registro.Gravacao().GravarAuditoriaExcecao(t.caixa);
        return "excecao: " + e.Mensagem();
    }
}
