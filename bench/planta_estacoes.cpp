// A plant of stations on one PostgreSQL server: eight headless stations, each on a Torfresma line
// of its own (lines 4 to 11, copies of the demo's line 1 with their own order, item and
// pre-labels), each at its own workstation (the ClientName the station takes its name from) with
// its own label printer and conveyor simulator. They run (a) one box a second each, then (b) back
// to back: aggregate boxes per second, median and 99th percentile per station, lock waits from the
// server's log. Then (c) two stations of line 1, on the same order item at once, back to back:
// every box answered and stored exactly once and the item's running total equal to its stored
// boxes.
#include "log_servidor.h"
#include "modos_bancada.h"
#include "query.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <vector>

namespace {

constexpr int EstacoesPlanta = 8;
constexpr int PrimeiraLinhaPlanta = 4;
constexpr int LinhaModelo = 1;
constexpr int ItemModelo = 11;
constexpr int CaixasSeguidas = 1000;
constexpr int CaixasMesmoItem = 1000;
// Each workstation's pre-labels start at its number times this.
constexpr int PreEtiquetasPorPosto = 1000000;
const QString RespostaOk = "200: Transação OK";

// A workstation of the plant: its label printer and the station on one line.
struct TPosto {
    QString nome;
    int linha = 0;
    quint16 portaEsteira = PortaLivre();
    int proximaPreEtiqueta = 0;
    std::unique_ptr<TProcessoTeste> impressora;
    std::unique_ptr<TEstacaoTeste> estacao;
};
using TPostos = std::vector<std::unique_ptr<TPosto>>;

// The figures of one run of every workstation at once.
struct TFase {
    std::vector<TLote> lotes;
    double segundos = 0;
    TRespostas respostas;
    TEsperasBloqueio esperas;
};

// A copy of the row of TABELA that FILTRO finds, with the columns of AJUSTES set to their values.
void CopiarLinhaTabela(const QString& conexao, const QString& tabela, const QString& filtro,
                       const QMap<QString, QVariant>& ajustes)
{
    ExecutarDireto(conexao, "CREATE TEMPORARY TABLE copia_bancada AS SELECT * FROM " + tabela + " WHERE " + filtro);
    QStringList atribuicoes;
    for (auto it = ajustes.begin(); it != ajustes.end(); ++it)
        atribuicoes.append(it.key() + " = :" + it.key());
    {
        TQuery ajuste(conexao, "UPDATE copia_bancada SET " + atribuicoes.join(", "));
        for (auto it = ajustes.begin(); it != ajustes.end(); ++it)
            ajuste.ParamByName(it.key()).Value(it.value());
        ajuste.ExecSQL();
        TQuery(conexao, "INSERT INTO " + tabela + " SELECT * FROM copia_bancada").ExecSQL();
    }
    ExecutarDireto(conexao, "DROP TABLE copia_bancada");
}

// Line LINHA as a copy of the demo's line 1: the line, its user, its packing process, its order
// for today with one item for the first product.
void CriarLinha(const QString& conexao, int linha)
{
    const QString descricao = QString("LINHA %1 - TORFRESMA").arg(linha);
    const struct {
        QString tabela;
        QString filtro;
        QMap<QString, QVariant> ajustes;
    } copias[] = {
        {"verto_pcp.linha_producao", "id_linha_producao = 1", {{"id_linha_producao", linha}, {"descricao", descricao}}},
        {"verto_pcp.usuario_linha_producao", "id_linha_producao = 1", {{"id_linha_producao", linha}}},
        {"verto_pcp.processo", "id_processo = 1", {{"id_processo", linha}, {"descricao_processo", "EMBALAGEM " + descricao}}},
        {"verto_pcp.linha_producao_processo", "id_linha_producao_processo = 1",
         {{"id_linha_producao_processo", linha}, {"id_linha_producao", linha}, {"id_processo", linha}}},
        {"verto_pcp.tabela_pcp", "id_tabela_pcp = 1",
         {{"id_tabela_pcp", linha}, {"id_linha_producao", linha}, {"descricao", "OP BANCADA " + descricao}}},
        {"verto_pcp.item_tabela_pcp", QString("id_item_tabela_pcp = %1").arg(ItemModelo),
         {{"id_item_tabela_pcp", linha * 10 + 1}, {"id_tabela_pcp", linha}, {"id_processo", linha}}},
    };
    for (const auto& c : copias)
        CopiarLinhaTabela(conexao, c.tabela, c.filtro, c.ajustes);
}

void MudarPortaLinha(const QString& conexao, int linha, quint16 porta)
{
    TQuery q(conexao, "UPDATE verto_pcp.linha_producao SET port_automatizacao = :porta"
                      " WHERE id_linha_producao = :linha");
    q.ParamByName("porta").AsInteger(porta);
    q.ParamByName("linha").AsInteger(linha);
    q.ExecSQL();
}

// The station on LINHA at the workstation NOME (the station takes its workstation's name from
// ClientName).
std::unique_ptr<TEstacaoTeste> IniciarEstacaoNoPosto(const QString& ini, int linha, const QString& nome)
{
    const bool havia = qEnvironmentVariableIsSet("ClientName");
    const QByteArray anterior = qgetenv("ClientName");
    qputenv("ClientName", nome.toLatin1());
    auto estacao = IniciarEstacao(ini, {"--line", QString::number(linha)});
    if (havia)
        qputenv("ClientName", anterior);
    else
        qunsetenv("ClientName");
    return estacao;
}

// Workstation NUMERO of the plant, with the demo workstation's settings, its own printer and
// PRE_ETIQUETAS pre-labels of LINHA; its station listens on a port of its own, which the line
// keeps until another workstation starts on it.
std::unique_ptr<TPosto> IniciarPosto(TPlantaDemo& planta, int linha, int numero, int preEtiquetas)
{
    auto posto = std::make_unique<TPosto>();
    posto->nome = QString("BANCADA%1").arg(numero, 2, 10, QChar('0'));
    posto->linha = linha;
    posto->proximaPreEtiqueta = numero * PreEtiquetasPorPosto + 1;
    InserirPreEtiquetas(planta.conexao, posto->proximaPreEtiqueta, preEtiquetas, linha, "B");
    const quint16 portaImpressora = PortaLivre();
    CopiarLinhaTabela(planta.conexao, "verto_pcp.parametro_balanca", "id_parametro_balanca = 1",
                      {{"id_parametro_balanca", 100 + numero},
                       {"estacao", posto->nome},
                       {"porta_impressora_1", QString("127.0.0.1:%1").arg(portaImpressora)}});
    MudarPortaLinha(planta.conexao, linha, posto->portaEsteira);
    posto->impressora = IniciarImpressora(portaImpressora, planta.pasta.filePath(posto->nome));
    posto->estacao = IniciarEstacaoNoPosto(planta.ini, linha, posto->nome);
    return posto;
}

// The answers a simulator printed, without the time --tempos adds to each.
TRespostas RespostasSemTempo(const QString& saida)
{
    static const QRegularExpression tempo(" \\[\\d+ us\\]$");
    TRespostas respostas = LerRespostas(saida);
    for (QStringList& dadas : respostas)
        for (QString& resposta : dadas)
            resposta.remove(tempo);
    return respostas;
}

// One box to each workstation, not counted: its connections and statements get ready.
void Aquecer(TPostos& postos)
{
    for (const auto& posto : postos)
        Enviar(posto->portaEsteira, posto->proximaPreEtiqueta++, 1);
}

// QUANTIDADE boxes sent to every workstation at once, waiting INTERVALO ms after each answer; the
// paced simulators start spread over one interval, as the boxes of a plant's lines come.
TFase Rodar(TPostos& postos, int quantidade, int intervalo)
{
    TLogServidor log;
    QElapsedTimer relogio;
    relogio.start();
    std::vector<std::unique_ptr<TProcessoTeste>> simuladores;
    for (const auto& posto : postos) {
        if (!simuladores.empty())
            QThread::msleep(static_cast<unsigned long>(intervalo / postos.size()));
        simuladores.push_back(IniciarEnvio(posto->portaEsteira, posto->proximaPreEtiqueta, quantidade, intervalo));
    }
    for (const auto& simulador : simuladores)
        AguardarEnvio(*simulador);
    TFase fase;
    fase.segundos = relogio.nsecsElapsed() / 1e9;
    for (std::size_t i = 0; i < postos.size(); ++i) {
        fase.lotes.push_back(LerLote(*simuladores[i], quantidade, fase.segundos));
        const TRespostas respostas = RespostasSemTempo(simuladores[i]->Saida());
        for (auto it = respostas.begin(); it != respostas.end(); ++it)
            fase.respostas[it.key()] += it.value();
        postos[i]->proximaPreEtiqueta += quantidade;
    }
    fase.esperas = TEsperasBloqueio::Contar(log.Linhas());
    return fase;
}

void RelatarFase(const QString& nome, const TPostos& postos, const TFase& fase)
{
    int caixas = 0;
    for (const TLote& lote : fase.lotes)
        caixas += static_cast<int>(lote.latencias.size());
    Saida() << nome << ": " << caixas << " caixas em " << QString::number(fase.segundos, 'f', 1) << " s, "
            << QString::number(caixas / fase.segundos, 'f', 1) << " caixas/s no total\n";
    for (std::size_t i = 0; i < postos.size(); ++i)
        Relatar(QString("  linha %1 (%2)").arg(postos[i]->linha).arg(postos[i]->nome), fase.lotes[i]);
    Saida() << "  " << fase.esperas.Descrever() << "\n";
    Saida().flush();
}

void RelatarConexoes(const QString& conexao)
{
    TQuery q(conexao, "SELECT COUNT(*) AS n FROM pg_stat_activity"
                      " WHERE datname = current_database() AND pid <> pg_backend_pid()");
    q.Open();
    Saida() << "conexões das " << EstacoesPlanta << " estações no servidor: " << q.FieldByName("n").AsInteger()
            << "\n";
}

void Encerrar(TPostos& postos)
{
    for (const auto& posto : postos)
        if (!posto->estacao->Encerrar())
            Saida() << "a estação " << posto->nome << " não terminou normalmente ao receber SIGTERM\n";
}

// The pre-labels the run answered exactly once, with 200.
int RespondidasUmaVez(const TRespostas& respostas)
{
    return static_cast<int>(std::count_if(respostas.begin(), respostas.end(),
                                          [](const QStringList& r) { return r == QStringList{RespostaOk}; }));
}

// The model item's running total against its stored boxes, and the rule every box keeps.
void VerificarMesmoItem(const QString& conexao, const TFase& fase, int caixas)
{
    TQuery q(conexao, "SELECT p.quantidade, p.peso,"
                      "       (SELECT COUNT(*) FROM verto_pcp.lote_entrada le"
                      "         WHERE le.id_item_tabela_pcp = p.id_item_tabela_pcp AND le.producao = 1) AS caixas,"
                      "       (SELECT SUM(le.peso) FROM verto_pcp.lote_entrada le"
                      "         WHERE le.id_item_tabela_pcp = p.id_item_tabela_pcp AND le.producao = 1) AS peso_caixas"
                      "  FROM verto_pcp.progresso_item p WHERE p.id_item_tabela_pcp = :item");
    q.ParamByName("item").AsInteger(ItemModelo);
    q.Open();
    const qint64 total = q.FieldByName("quantidade").AsInteger();
    const qint64 gravadas = q.FieldByName("caixas").AsInteger();
    const int respondidas = RespondidasUmaVez(fase.respostas);
    const QStringList falhas = VerificarInvariante(conexao, fase.respostas);
    const bool certo = total == gravadas && gravadas == caixas && respondidas == caixas && falhas.isEmpty()
                       && qAbs(q.FieldByName("peso").AsFloat() - q.FieldByName("peso_caixas").AsFloat()) < 1e-6;
    Saida() << "  item " << ItemModelo << ": total corrente " << total << " caixas e "
            << q.FieldByName("peso").AsString() << " kg; caixas gravadas do item " << gravadas << " e "
            << q.FieldByName("peso_caixas").AsString() << " kg; " << respondidas << " de " << caixas
            << " pré-etiquetas respondidas uma única vez, com 200\n"
            << "  " << (certo ? "nenhuma atualização perdida, cada caixa respondida e gravada uma vez"
                              : "FALHA: " + falhas.join("; "))
            << "\n";
    Saida().flush();
}

void ExecutarEstacoes(const TEscala& escala)
{
    TPlantaBancada planta;
    const int ritmo = escala.Caixas(CaixasRitmo);
    const int seguidas = escala.Caixas(CaixasSeguidas);
    TPostos postos;
    for (int i = 0; i < EstacoesPlanta; ++i) {
        CriarLinha(planta.conexao, PrimeiraLinhaPlanta + i);
        postos.push_back(IniciarPosto(planta, PrimeiraLinhaPlanta + i, i + 1, 1 + ritmo + seguidas));
    }
    Aquecer(postos);
    RelatarFase("(a) uma caixa por segundo em cada linha", postos, Rodar(postos, ritmo, IntervaloRitmo));
    RelatarConexoes(planta.conexao);
    RelatarFase("(b) caixas seguidas em cada linha", postos, Rodar(postos, seguidas, 0));
    Encerrar(postos);
}

void ExecutarMesmoItem(const TEscala& escala)
{
    TPlantaBancada planta;
    const int quantidade = escala.Caixas(CaixasMesmoItem);
    TPostos postos;
    for (int numero = 1; numero <= 2; ++numero)
        postos.push_back(IniciarPosto(planta, LinhaModelo, numero, quantidade));
    const TFase fase = Rodar(postos, quantidade, 0);
    RelatarFase(QString("(c) duas estações da linha %1 no mesmo item, caixas seguidas").arg(LinhaModelo), postos, fase);
    VerificarMesmoItem(planta.conexao, fase, 2 * quantidade);
    Encerrar(postos);
}

} // namespace

void ExecutarPlanta(const TEscala& escala)
{
    if (qEnvironmentVariable("ESTACAO_TESTE_BANCO") != "postgresql")
        qFatal("--planta mede estações num servidor PostgreSQL: defina ESTACAO_TESTE_BANCO=postgresql");
    Saida() << "== planta de " << EstacoesPlanta << " estações (postgresql)\n";
    ExecutarEstacoes(escala);
    ExecutarMesmoItem(escala);
}
