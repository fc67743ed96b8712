// The station window on the test plant: line list, caption, start button state, grid rows and
// colours, the grid read a page at a time, status colour, least size, monitoring log, the host's
// preselection, and where the failures of its actions go.
#include "aplicacao_estacao.h"
#include "conexao.h"
#include "f_erro.h"
#include "f_producao_automatizada.h"
#include "interface_operador.h"
#include "modelo_grade.h"
#include "planta_teste.h"
#include "query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QThread>
#include <QtTest>

namespace {

// Each test fills the plant's tables, opens the real station window on them and compares what its
// widgets show. The window is driven in two ways: through its controls, found by object name, as
// the operator would, and through Estacao(), the interface a reading thread calls. What comes
// through Estacao() may reach the widgets later, so grid checks after such a refresh mostly wait
// with QTRY macros. Tests also change state shared by the whole process, such as the operator
// interface, the exception handler, TMPDIR and the default locale; cleanup puts these back for the
// next test.
const QColor VERDE(0, 128, 0);
const QColor CINZA(160, 160, 164);
// The status of a window that has not started reading, shown on opening and again after a change
// of line while stopped.
const QString AGUARDANDO = "Aguardando iniciar o processo...";

// What the operator would have seen, without dialogs.
class TOperadorTeste : public TInterfaceOperador {
public:
    // Warnings are collected here instead of being shown, so a test can count them and compare
    // their text.
    QStringList advertencias;
    void Advertir(const QString& texto) override { advertencias.append(texto); }
    void Registrar(const QString&) override {}
};

} // namespace

class TTesteJanela : public QObject {
    Q_OBJECT

private:
    // Declared before the window so that, if both are still set at destruction, the window goes
    // first and the plant's connection after it.
    std::unique_ptr<TPlantaTeste> FPlanta;
    std::unique_ptr<TF_ProducaoAutomatizada> FJanela;

    TF_ProducaoAutomatizada& AbrirJanela(const TPreSelecaoEstacao& preSelecao = {});
    template <typename T> T* Controle(const QString& nome);
    void InserirLinha(int id, const QVariantMap& diferencas = {}, bool doUsuario = true);
    void InserirAuditoria(int id, const QVariant& linha, const QVariant& preEtiqueta,
                          const QString& mensagem, const QDateTime& criacao,
                          const QVariant& loteEntrada = {}, const QVariant& stringCaixa = {});
    void SelecionarLinha(const QString& descricao);
    QTableView* AtualizarGrade();
    QStringList TextosColuna(const QString& caption);

private slots:
    void init();
    void cleanup();

    void listarLinhasDoUsuario();
    void definirCaption_data();
    void definirCaption();
    void habilitarBotaoInicio_data();
    void habilitarBotaoInicio();
    void colorirGrade_data();
    void colorirGrade();
    void mostrarTodasLinhas();
    void carregarGradeSemAtualizar();
    void atualizarPelaThreadSoAsNovas();
    void atualizarComLinhasForaDeOrdem();
    void lerGradePorPaginas();
    void mostrarColunasDaCaixa();
    void mostrarCaixaRecusada_data();
    void mostrarCaixaRecusada();
    void caberNoTamanhoMinimo();
    void formatarPeso_data();
    void formatarPeso();
    void colorirStatus_data();
    void colorirStatus();
    void trocarLinhaLimpaStatus();
    void monitorarSomenteMarcado();
    void receberDeOutraThread();
    void aplicarPreSelecao();
    void ajustarColunasAsCaixasDoDia();
    void falhaDeAcaoNoDialogoDeErro_data();
    void falhaDeAcaoNoDialogoDeErro();
};

// The operator interface is installed before any window can open, so that no warning waits for an
// answer nobody gives. It is handed over as a unique_ptr; a test reaches it again through
// InterfaceOperador().
void TTesteJanela::init()
{
    DefinirInterfaceOperador(std::make_unique<TOperadorTeste>());
    FPlanta = std::make_unique<TPlantaTeste>();
}

// The window goes before the plant, whose connection it uses. The exception handler must be
// cleared as well: the one set by falhaDeAcaoNoDialogoDeErro holds a reference to a dialog local
// to that test, which is gone by now.
void TTesteJanela::cleanup()
{
    FJanela.reset();
    FPlanta.reset();
    DefinirInterfaceOperador({});
    DefinirTratadorExcecao({});
    DefinirOperadorSemTela(true);
    qunsetenv("TMPDIR");
    QLocale::setDefault(QLocale::system());
}

// The preselection is given before show, so the window appears with it applied. Calling this again
// replaces the window: the new one is built first and the old one destroyed on assignment, and
// pointers taken from the old one's controls are then dead.
TF_ProducaoAutomatizada& TTesteJanela::AbrirJanela(const TPreSelecaoEstacao& preSelecao)
{
    FJanela = std::make_unique<TF_ProducaoAutomatizada>(TPlantaTeste::Conexao);
    FJanela->DefinirPreSelecao(preSelecao);
    FJanela->show();
    return *FJanela;
}

// Finds a control by object name and class, so renaming a widget of the window breaks the tests
// that use it. A missing control ends the whole run with its name, since this function returns a
// value and cannot use QVERIFY, and a null pointer would crash its caller.
template <typename T> T* TTesteJanela::Controle(const QString& nome)
{
    T* controle = FJanela->findChild<T*>(nome);
    if (!controle)
        qFatal("controle %s não encontrado", qPrintable(nome));
    return controle;
}

// Without differences the line is one the window lists: active, with an automated conveyor, of the
// plant's company and linked to its user. Passing doUsuario as false leaves out the link.
void TTesteJanela::InserirLinha(int id, const QVariantMap& diferencas, bool doUsuario)
{
    QVariantMap valores{{"id_linha_producao", id}, {"codigo_empresa", TPlantaTeste::Empresa},
                        {"descricao", QString("LINHA %1").arg(id)}, {"ativa", 1},
                        {"utiliza_esteira_automatizada", 1},
                        {"fornecedor_esteira_automat", "Torfresma"}};
    // Inserting a map into a map replaces the values of equal keys, so {"ativa", 0} overrides the
    // default 1 and the other columns stay.
    valores.insert(diferencas);
    FPlanta->Inserir("verto_pcp.linha_producao", valores);
    if (doUsuario)
        FPlanta->Inserir("verto_pcp.usuario_linha_producao",
                         {{"usuario", FPlanta->Usuario()}, {"id_linha_producao", id}});
}

// Line, pre-label, stock entry and box string are variants so that a test can store them as null,
// as for a box whose pre-label could not be read. The creation time decides in which day's grid
// the row appears, and in which place.
void TTesteJanela::InserirAuditoria(int id, const QVariant& linha, const QVariant& preEtiqueta,
                                    const QString& mensagem, const QDateTime& criacao,
                                    const QVariant& loteEntrada, const QVariant& stringCaixa)
{
    FPlanta->Inserir("verto_pcp.producao_automatica",
                     {{"id_producao_automatica", id}, {"id_linha_producao", linha},
                      {"id_pre_etiqueta", preEtiqueta}, {"mensagem_erro", mensagem},
                      {"data_criacao", criacao}, {"id_lote_entrada", loteEntrada},
                      {"string_plc", stringCaixa}});
}

// Changes the line through the combo box, so the window reacts as it does to the operator.
// Choosing the line already chosen emits no change signal. A description not in the list fails the
// test, but QVERIFY leaves just this helper and the caller goes on.
void TTesteJanela::SelecionarLinha(const QString& descricao)
{
    auto* linhas = Controle<QComboBox>("DBLookupComboBox1");
    const int indice = linhas->findText(descricao);
    QVERIFY(indice >= 0);
    linhas->setCurrentIndex(indice);
}

// Reads the day again by a real click on the refresh button, which leaves the rows in place when
// it returns, and hands back the grid for further checks.
QTableView* TTesteJanela::AtualizarGrade()
{
    QTest::mouseClick(Controle<QPushButton>("btnatualizar"), Qt::LeftButton);
    return Controle<QTableView>("cxGrid1");
}

// Gives the displayed texts of one column from top to bottom. It sees the rows the model holds at
// the moment; those of pages not yet fetched are missing.
QStringList TTesteJanela::TextosColuna(const QString& caption)
{
    QAbstractItemModel* modelo = Controle<QTableView>("cxGrid1")->model();
    QStringList textos;
    for (int linha = 0; linha < modelo->rowCount(); ++linha)
        textos.append(modelo->index(linha, TModeloGrade::Coluna(caption)).data().toString());
    return textos;
}

void TTesteJanela::listarLinhasDoUsuario()
{
    InserirLinha(2, {{"descricao", "LINHA ASUAN"}, {"fornecedor_esteira_automat", "Asuan"}});
    InserirLinha(3, {{"ativa", 0}});
    InserirLinha(4, {{"utiliza_esteira_automatizada", 0}});
    FPlanta->Inserir("verto_fis.empresa", {{"codigo_empresa", 20}, {"razao_social", "OUTRA"}});
    InserirLinha(5, {{"codigo_empresa", 20}});
    InserirLinha(6, {}, false);
    AbrirJanela();
    auto* linhas = Controle<QComboBox>("DBLookupComboBox1");
    QStringList textos;
    QList<double> ids;
    for (int i = 0; i < linhas->count(); ++i) {
        textos.append(linhas->itemText(i));
        ids.append(linhas->itemData(i).toDouble());
    }
    QCOMPARE(textos, QStringList({"LINHA ASUAN", "LINHA TESTE", "TODAS"}));
    QCOMPARE(ids, QList<double>({2, 1, 0}));
    QCOMPARE(linhas->currentIndex(), -1);
}

// A line without a conveyor supplier is one that works with a serial reader and scale, and has a
// caption of its own.
void TTesteJanela::definirCaption_data()
{
    QTest::addColumn<QString>("fornecedor");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Asuan") << "Asuan" << "Produção Automática - Asuan";
    QTest::newRow("Torfresma") << "Torfresma" << "Produção Automática - Esteira Torfresma";
    QTest::newRow("Aplipack") << "Aplipack" << "Produção Automática - Esteira Aplipack";
    QTest::newRow("leitor e balança") << "" << "Produção Automática - Conexão Balança/Leitor Serial";
}

void TTesteJanela::definirCaption()
{
    QFETCH(QString, fornecedor);
    QFETCH(QString, caption);
    // Done before the window opens: the caption must already follow the supplier while no line is
    // chosen.
    FPlanta->Atualizar("verto_pcp.linha_producao", {{"fornecedor_esteira_automat", fornecedor}}, {});
    QCOMPARE(AbrirJanela().windowTitle(), caption);
    QVERIFY(FJanela->windowState() & Qt::WindowMaximized);
    QVERIFY(!(FJanela->windowFlags() & Qt::WindowMinimizeButtonHint));
    InserirLinha(2, {{"descricao", "LINHA ASUAN"}, {"fornecedor_esteira_automat", "Asuan"}});
    InserirLinha(3, {{"descricao", "LINHA LEITOR"}, {"fornecedor_esteira_automat", QVariant()}});
    AbrirJanela();
    SelecionarLinha("LINHA ASUAN");
    QCOMPARE(FJanela->windowTitle(), QString("Produção Automática - Asuan"));
    SelecionarLinha("LINHA LEITOR");
    QCOMPARE(FJanela->windowTitle(), QString("Produção Automática - Conexão Balança/Leitor Serial"));
}

// Each column says whether that field is filled. Leaving out any one of them must be enough to
// keep the start button off.
void TTesteJanela::habilitarBotaoInicio_data()
{
    QTest::addColumn<bool>("linha");
    QTest::addColumn<bool>("data");
    QTest::addColumn<bool>("estacao");
    QTest::newRow("tudo preenchido") << true << true << true;
    QTest::newRow("sem linha") << false << true << true;
    QTest::newRow("sem data") << true << false << true;
    QTest::newRow("sem estação") << true << true << false;
    QTest::newRow("nada") << false << false << false;
}

void TTesteJanela::habilitarBotaoInicio()
{
    QFETCH(bool, linha);
    QFETCH(bool, data);
    QFETCH(bool, estacao);
    AbrirJanela();
    auto* painel = Controle<QFrame>("pnInicio");
    auto* botao = Controle<QPushButton>("btnInicio");
    // The date and the station name are filled on opening, but no line is chosen yet, so the panel
    // starts disabled.
    QVERIFY(!painel->isEnabled());
    if (linha)
        SelecionarLinha("LINHA TESTE");
    if (!data) {
        auto* dataBox = Controle<QDateEdit>("cxDateEdit1");
        // The date box cannot be empty; its minimum date stands for no date.
        dataBox->setDate(dataBox->minimumDate());
    }
    if (!estacao)
        Controle<QLineEdit>("edtestacao")->clear();
    // Asked for directly, so that the check does not depend on which control changes bring the
    // state up to date.
    FJanela->AtualizaBotaoInicio();

    const bool completo = linha && data && estacao;
    QCOMPARE(painel->isEnabled(), completo);
    QCOMPARE(painel->palette().color(QPalette::Window), completo ? VERDE : CINZA);
    QCOMPARE(botao->text(), QString("Iniciar"));
    // With everything filled, the click below would really start the process, so this case ends
    // here.
    if (completo)
        return;
    // Neither the button nor its shortcut F10 may start anything, whether the key arrives at the
    // window or at the line list. Text, status and the close button must stay as in a stopped
    // window.
    QTest::mouseClick(botao, Qt::LeftButton);
    QTest::keyClick(FJanela.get(), Qt::Key_F10);
    QTest::keyClick(Controle<QComboBox>("DBLookupComboBox1"), Qt::Key_F10);
    QCOMPARE(botao->text(), QString("Iniciar"));
    QCOMPARE(FJanela->Status(), AGUARDANDO);
    QVERIFY(FJanela->windowFlags() & Qt::WindowCloseButtonHint);
}

// An empty variant means the row has no colour of its own. The used box, code 0005, has yellow to
// itself; the other numeric codes tested are red, also with spaces around the message. Code 0000
// and a code that is not a number count as no error.
void TTesteJanela::colorirGrade_data()
{
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QVariant>("cor");
    QTest::newRow("caixa já utilizada")
        << "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"
        << QVariant(QColor(255, 255, 128));
    QTest::newRow("ERROR_0014") << "ERROR_0014: Linha de produção inválida" << QVariant(QColor(255, 117, 117));
    QTest::newRow("ERROR_9995") << "ERROR_9995: Exceção" << QVariant(QColor(255, 117, 117));
    QTest::newRow("ERROR_0001 com espaços") << "  ERROR_0001: x  " << QVariant(QColor(255, 117, 117));
    QTest::newRow("gerado") << "Gerado Lote Entrada" << QVariant();
    QTest::newRow("código não numérico") << "ERROR_ABCD: x" << QVariant();
    QTest::newRow("código zero") << "ERROR_0000: x" << QVariant();
}

void TTesteJanela::colorirGrade()
{
    QFETCH(QString, mensagem);
    QFETCH(QVariant, cor);
    InserirAuditoria(1, TPlantaTeste::Linha, 1001, mensagem, FPlanta->Hoje().addSecs(3600));
    AbrirJanela();
    SelecionarLinha("LINHA TESTE");
    QAbstractItemModel* modelo = AtualizarGrade()->model();
    QCOMPARE(modelo->rowCount(), 1);
    // The colour belongs to the row, so every cell has to return it.
    for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
        QCOMPARE(modelo->index(0, coluna).data(Qt::BackgroundRole), cor);
}

// Rows 4 and 5 mark the edges of the day: one minute before it starts, and exactly at the start of
// the next, which is already out. Row 3 has no pre-label and must still appear under its line,
// with an empty serial; a query that required the pre-label would lose it.
void TTesteJanela::mostrarTodasLinhas()
{
    InserirLinha(2);
    FPlanta->Inserir("verto_pcp.pre_etiqueta", {{"id_pre_etiqueta", 2001}, {"id_linha_producao", 2}});
    const QDateTime hoje = FPlanta->Hoje();
    InserirAuditoria(1, TPlantaTeste::Linha, 1001, "ERROR_0014: a", hoje.addSecs(60));
    InserirAuditoria(2, 2, 2001, "ERROR_0014: b", hoje.addSecs(120));
    InserirAuditoria(3, TPlantaTeste::Linha, QVariant(), "ERROR_0001: c", hoje.addSecs(180));
    InserirAuditoria(4, TPlantaTeste::Linha, 1002, "ERROR_0014: ontem", hoje.addSecs(-60));
    InserirAuditoria(5, TPlantaTeste::Linha, 1003, "ERROR_0014: amanhã", hoje.addDays(1));
    AbrirJanela();

    SelecionarLinha("TODAS");
    // Id 0 is how the rest of the station knows that all lines were chosen.
    QCOMPARE(FJanela->Estacao().LinhaSelecionada().idLinhaProducao, 0.0);
    AtualizarGrade();
    // Newest first: the rows at 180, 120 and 60 seconds.
    QCOMPARE(TextosColuna("Mensagem"), QStringList({"ERROR_0001: c", "ERROR_0014: b", "ERROR_0014: a"}));
    QCOMPARE(TextosColuna("Serial"), QStringList({"", "2001", "1001"}));

    SelecionarLinha("LINHA TESTE");
    AtualizarGrade();
    QCOMPARE(TextosColuna("Mensagem"), QStringList({"ERROR_0001: c", "ERROR_0014: a"}));
}

// The grid shows the chosen line's and day's rows as the window opens and whenever the line or the
// day changes, without the refresh button.
void TTesteJanela::carregarGradeSemAtualizar()
{
    InserirLinha(2);
    FPlanta->Inserir("verto_pcp.pre_etiqueta", {{"id_pre_etiqueta", 2001}, {"id_linha_producao", 2}});
    const QDateTime hoje = FPlanta->Hoje();
    InserirAuditoria(1, TPlantaTeste::Linha, 1001, "ERROR_0014: hoje", hoje.addSecs(60));
    InserirAuditoria(2, 2, 2001, "ERROR_0014: linha 2", hoje.addSecs(120));
    InserirAuditoria(3, TPlantaTeste::Linha, 1002, "ERROR_0014: ontem", hoje.addDays(-1));
    // The preselection names a line but no date, so the window stays on today and yesterday's row
    // is left out.
    AbrirJanela({QString::number(TPlantaTeste::Linha), {}, false});
    QCOMPARE(TextosColuna("Mensagem"), QStringList({"ERROR_0014: hoje"}));

    SelecionarLinha("LINHA 2");
    QCOMPARE(TextosColuna("Mensagem"), QStringList({"ERROR_0014: linha 2"}));
    SelecionarLinha("LINHA TESTE");
    // The date alone changes here, with the line kept, so the new rows can only come from the date
    // box.
    Controle<QDateEdit>("cxDateEdit1")->setDate(hoje.date().addDays(-1));
    QCOMPARE(TextosColuna("Mensagem"), QStringList({"ERROR_0014: ontem"}));
}

// The refresh the reading thread asks for after each box adds the rows written since; a change
// of line reads the day again.
void TTesteJanela::atualizarPelaThreadSoAsNovas()
{
    InserirLinha(2);
    FPlanta->Inserir("verto_pcp.pre_etiqueta", {{"id_pre_etiqueta", 2001}, {"id_linha_producao", 2}});
    const QDateTime hoje = FPlanta->Hoje();
    InserirAuditoria(1, TPlantaTeste::Linha, 1001, "ERROR_0014: a", hoje.addSecs(60));
    AbrirJanela();
    SelecionarLinha("LINHA TESTE");
    AtualizarGrade();
    InserirAuditoria(2, TPlantaTeste::Linha, 1002, "ERROR_0014: b", hoje.addSecs(120));
    // Written between two rows of the chosen line, so the refresh has to skip it without losing
    // the later one.
    InserirAuditoria(3, 2, 2001, "ERROR_0014: outra linha", hoje.addSecs(130));
    InserirAuditoria(4, TPlantaTeste::Linha, QVariant(), "ERROR_0001: c", hoje.addSecs(140));
    FJanela->Estacao().ExecutaBotaoAtualizar();
    // The refresh is asked for here and its rows arrive later, so the check keeps trying until
    // they are shown.
    QTRY_COMPARE(TextosColuna("Mensagem"), QStringList({"ERROR_0001: c", "ERROR_0014: b", "ERROR_0014: a"}));
    // A refresh with nothing new must not add again the rows already shown.
    FJanela->Estacao().ExecutaBotaoAtualizar();
    QCOMPARE(TextosColuna("Mensagem").size(), 3);

    SelecionarLinha("LINHA 2");
    FJanela->Estacao().ExecutaBotaoAtualizar();
    QTRY_COMPARE(TextosColuna("Mensagem"), QStringList({"ERROR_0014: outra linha"}));
}

// Another station draws the lower id and commits its row after this one's row with a higher id
// was shown: the refresh brings the late row in at its place, once, in all lines' view and in one
// line's.
void TTesteJanela::atualizarComLinhasForaDeOrdem()
{
    // A connection of its own stands for the other station, with its own transaction.
    const QString outraEstacao = "outra_estacao";
    FPlanta->Banco().Abrir(outraEstacao);
    InserirLinha(2);
    const QDateTime hoje = FPlanta->Hoje();
    const auto mensagem = [](int id) { return QString("ERROR_0001: %1").arg(id); };
    // Stores and shows idSeguinte first, then commits the lower idTardio from the other station. A
    // refresh that asked just for ids above the highest one shown would never find the late row.
    // The model is called directly, so its rows are there when the call returns, and the second
    // call checks that the late row is not added twice.
    const auto gravarForaDeOrdem = [&](TModeloGrade* modelo, int idTardio, int linhaTardia, int idSeguinte) {
        InserirAuditoria(idSeguinte, TPlantaTeste::Linha, QVariant(), mensagem(idSeguinte), hoje.addSecs(idSeguinte));
        modelo->AcrescentarNovas();
        QCOMPARE(TextosColuna("Mensagem").first(), mensagem(idSeguinte));
        TConexao::IniciarTransacao(outraEstacao);
        TQuery q(outraEstacao, "INSERT INTO verto_pcp.producao_automatica"
                               " (id_producao_automatica, id_linha_producao, mensagem_erro, data_criacao)"
                               " VALUES (:id, :linha, :mensagem, :criacao)");
        q.ParamByName("id").AsInteger(idTardio);
        q.ParamByName("linha").AsInteger(linhaTardia);
        q.ParamByName("mensagem").AsString(mensagem(idTardio));
        q.ParamByName("criacao").AsDateTime(hoje.addSecs(idTardio));
        q.ExecSQL();
        TConexao::Confirmar(outraEstacao);
        modelo->AcrescentarNovas();
        modelo->AcrescentarNovas();
    };

    InserirAuditoria(1, TPlantaTeste::Linha, 1001, "ERROR_0014: a", hoje.addSecs(1));
    AbrirJanela();
    auto* modelo = qobject_cast<TModeloGrade*>(Controle<QTableView>("cxGrid1")->model());
    // The next steps call the model's own method, so a grid with another kind of model must stop
    // the test here.
    QVERIFY(modelo);
    SelecionarLinha("TODAS");
    AtualizarGrade();
    // Row 1 is held, row 3 is shown, then row 2 arrives for the other line: the grid must read 3,
    // 2, 1.
    gravarForaDeOrdem(modelo, 2, 2, 3);
    QCOMPARE(TextosColuna("Mensagem"), QStringList({mensagem(3), mensagem(2), "ERROR_0014: a"}));

    SelecionarLinha("LINHA TESTE");
    AtualizarGrade();
    gravarForaDeOrdem(modelo, 4, TPlantaTeste::Linha, 5);
    QCOMPARE(TextosColuna("Mensagem"), QStringList({mensagem(5), mensagem(4), mensagem(3), "ERROR_0014: a"}));
}

// The day is read a page at a time as the view scrolls down, newest first, with no row twice or
// missing; new rows come in on top while the rows held stay as many as before.
void TTesteJanela::lerGradePorPaginas()
{
    const int pagina = TModeloGrade::TamanhoPagina;
    // Two full pages and a part of a third, so that the last fetch meets a page that is not full.
    const int total = 2 * pagina + 50;
    const QDateTime hoje = FPlanta->Hoje();
    // Ids and times rise together, so newest first is also highest id first and the expected list
    // can be counted down.
    for (int id = 1; id <= total; ++id)
        InserirAuditoria(id, TPlantaTeste::Linha, 1001, QString("ERROR_0014: %1").arg(id), hoje.addSecs(id));
    AbrirJanela({QString::number(TPlantaTeste::Linha), {}, false});
    QAbstractItemModel* modelo = Controle<QTableView>("cxGrid1")->model();
    QCOMPARE(modelo->rowCount(), pagina);
    QVERIFY(modelo->canFetchMore({}));
    // A row arriving before the older pages are read is the hard case. It goes on top and the held
    // rows stay one page, so the oldest held row drops out and the next fetch has to bring it
    // back. Pages counted by position rather than from the last row held could repeat or lose rows
    // here.
    InserirAuditoria(total + 1, TPlantaTeste::Linha, 1001, "ERROR_0014: nova", hoje.addSecs(total + 1));
    FJanela->Estacao().ExecutaBotaoAtualizar();
    QTRY_COMPARE(TextosColuna("Mensagem").first(), QString("ERROR_0014: nova"));
    QCOMPARE(modelo->rowCount(), pagina);

    // Stands in for scrolling: the view asks the model these same two questions when it nears the
    // end.
    while (modelo->canFetchMore({}))
        modelo->fetchMore({});
    QStringList esperadas{"ERROR_0014: nova"};
    for (int id = total; id >= 1; --id)
        esperadas.append(QString("ERROR_0014: %1").arg(id));
    QCOMPARE(TextosColuna("Mensagem"), esperadas);
    InserirAuditoria(total + 2, TPlantaTeste::Linha, 1001, "ERROR_0014: outra", hoje.addSecs(total + 2));
    FJanela->Estacao().ExecutaBotaoAtualizar();
    QTRY_COMPARE(TextosColuna("Mensagem").first(), QString("ERROR_0014: outra"));
    // All total + 1 rows were held and one more arrived, so the oldest is dropped again and there
    // is once more something to fetch.
    QCOMPARE(modelo->rowCount(), total + 1);
    QVERIFY(modelo->canFetchMore({}));
}

void TTesteJanela::mostrarColunasDaCaixa()
{
    // The weight stored in the stock entry is net: the gross shown is 1234.5 + 0.5 = 1235.0.
    // Product code and description come from the product with this sequential.
    FPlanta->Inserir("verto_pcp.lote_entrada",
                     {{"id_lote_entrada", 900}, {"numero_caixa", "77"}, {"sequencial_produto", 100},
                      {"id_tabela_pcp", TPlantaTeste::Ordem}, {"peso", 1234.5}, {"tara_total", 0.5},
                      {"quantidade", 3}});
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds, so that a swap of hours, minutes and
    // seconds would show in the text.
    InserirAuditoria(1, TPlantaTeste::Linha, 1001, "Gerado Lote Entrada", FPlanta->Hoje().addSecs(3723), 900);
    AbrirJanela();
    SelecionarLinha("LINHA TESTE");
    QTableView* grade = AtualizarGrade();
    QAbstractItemModel* modelo = grade->model();
    QStringList captions;
    for (int c = 0; c < modelo->columnCount(); ++c)
        captions.append(modelo->headerData(c, Qt::Horizontal).toString());
    QCOMPARE(captions, QStringList({"Registro", "Serial", "Produto", "Descrição", "Peso Bruto", "Tara",
                                    "Peso Liquido", "Qtd", "OP", "Número", "Mensagem"}));
    QStringList valores;
    for (int c = 0; c < modelo->columnCount(); ++c)
        valores.append(modelo->index(0, c).data().toString());
    // The order number and the box number are separate columns: 500 is the order, 77 the number of
    // the stored box.
    QCOMPARE(valores, QStringList({FPlanta->Hoje().addSecs(3723).toString("dd/MM/yyyy hh:mm:ss"),
                                   "1001", "12345", "PICANHA", "1,235.000", "0.500", "1,234.500", "3",
                                   "500", "77", "Gerado Lote Entrada"}));
    const int pesoBruto = TModeloGrade::Coluna("Peso Bruto");
    QCOMPARE(modelo->headerData(pesoBruto, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
             int(Qt::AlignRight));
    // The message takes the width left by the other columns.
    QCOMPARE(grade->horizontalHeader()->sectionResizeMode(TModeloGrade::Coluna("Mensagem")),
             QHeaderView::Stretch);
    QCOMPARE(modelo->flags(modelo->index(0, 0)) & Qt::ItemIsEditable, Qt::ItemFlags());
}

// A refused box has no stock entry: the grid shows the product and the gross weight its box string
// held, when the string holds them.
void TTesteJanela::mostrarCaixaRecusada_data()
{
    // From the first string come product 12345, without its leading zeros, and 20500 grams shown
    // as 20.500. A part that is all zeros counts as absent and leaves its cell empty, not 0. An
    // Aplipack message has another layout, so neither value is taken from it.
    QTest::addColumn<QVariant>("stringCaixa");
    QTest::addColumn<QString>("produto");
    QTest::addColumn<QString>("pesoBruto");
    QTest::newRow("peso acima") << QVariant("0000123450000001001R1002%20500g") << "12345" << "20.500";
    QTest::newRow("sem peso") << QVariant("0000123450000001001R1002%00000g") << "12345" << "";
    QTest::newRow("sem produto") << QVariant("0000000000000001001R1002%20500g") << "" << "20.500";
    QTest::newRow("mensagem Aplipack") << QVariant("ABPE01001X012345R02Y20.50") << "" << "";
    QTest::newRow("sem string") << QVariant() << "" << "";
}

void TTesteJanela::mostrarCaixaRecusada()
{
    QFETCH(QVariant, stringCaixa);
    QFETCH(QString, produto);
    QFETCH(QString, pesoBruto);
    InserirAuditoria(1, TPlantaTeste::Linha, 1001, "ERROR_0003: Peso acima do permitido",
                     FPlanta->Hoje().addSecs(60), {}, stringCaixa);
    // The second row has a pre-label that does not exist. Both rows must show the same, which
    // proves that product and weight come from the string and not from the pre-label.
    InserirAuditoria(2, TPlantaTeste::Linha, 99999, "ERROR_0004: Pré-etiqueta não existe",
                     FPlanta->Hoje().addSecs(120), {}, stringCaixa);
    AbrirJanela({QString::number(TPlantaTeste::Linha), {}, false});
    QCOMPARE(TextosColuna("Produto"), QStringList({produto, produto}));
    QCOMPARE(TextosColuna("Peso Bruto"), QStringList({pesoBruto, pesoBruto}));
    // Tare and description are not in the string, so they stay empty even when the product is
    // known.
    QCOMPARE(TextosColuna("Tara"), QStringList({"", ""}));
    QCOMPARE(TextosColuna("Descrição"), QStringList({"", ""}));
}

// Below the size the window asks for, every control of the top row and the legend reads whole,
// and so do the station's own statuses.
void TTesteJanela::caberNoTamanhoMinimo()
{
    // A long description makes the line list need more room than the plant's own line would.
    InserirLinha(2, {{"descricao", "LINHA DE DESOSSA E EMBALAGEM A VÁCUO 2"}});
    AbrirJanela({QString::number(TPlantaTeste::Linha), {}, false});
    // The window opens maximized, and the resize needs it in its normal state.
    FJanela->setWindowState(Qt::WindowNoState);
    FJanela->resize(600, 400);
    QCoreApplication::processEvents();
    // The request for 600 must be refused: the window's least width is larger.
    QVERIFY(FJanela->width() > 600);
    QList<QWidget*> controles;
    for (const char* classe : {"QLabel", "QAbstractButton", "QComboBox", "QDateEdit"})
        for (QWidget* controle : FJanela->findChildren<QWidget*>())
            if (controle->inherits(classe) && controle->isVisible())
                controles.append(controle);
    // The size hint of these classes follows their text, so a control narrower than its hint would
    // cut something off.
    for (QWidget* controle : controles)
        QVERIFY2(controle->width() >= controle->sizeHint().width(),
                 qPrintable(controle->metaObject()->className() + QString(" ") + controle->objectName()));
    // The size hint of a line edit does not depend on its text, so the text is measured with the
    // control's own font against the room inside.
    auto* estacao = Controle<QLineEdit>("edtestacao");
    QVERIFY(estacao->fontMetrics().horizontalAdvance(estacao->text()) < estacao->contentsRect().width());
    auto* status = Controle<QLineEdit>("edtprogresso");
    for (const QString& texto : {QString("ERP Disponível - Aguardando Retorno..."), AGUARDANDO}) {
        FJanela->Estacao().DefinirStatus(texto);
        QVERIFY(status->fontMetrics().horizontalAdvance(texto) < status->contentsRect().width());
    }
}

void TTesteJanela::formatarPeso_data()
{
    QTest::addColumn<QLocale>("local");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("C") << QLocale::c() << 1234567.8916 << "1,234,567.892";
    QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil) << 1234.5 << "1.234,500";
    QTest::newRow("pt_BR negativo") << QLocale(QLocale::Portuguese, QLocale::Brazil) << -0.25 << "-0,250";
    QTest::newRow("pt_BR zero") << QLocale(QLocale::Portuguese, QLocale::Brazil) << 0.0 << "0,000";
}

void TTesteJanela::formatarPeso()
{
    QFETCH(QLocale, local);
    QFETCH(double, valor);
    QFETCH(QString, texto);
    // FormatarPeso takes no locale and reads the default one, so it is changed for the whole
    // process until cleanup.
    QLocale::setDefault(local);
    QCOMPARE(FormatarPeso(valor), texto);
}

// A stopped station is told by its status text and shown in red; the waiting statuses stay black.
void TTesteJanela::colorirStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("cor");
    QTest::newRow("parado") << "Parado" << QColor(Qt::red);
    QTest::newRow("aguardando") << "Aguardando a pesagem..." << QColor(Qt::black);
    QTest::newRow("pronto") << "ERP Disponível - Aguardando Retorno..." << QColor(Qt::black);
}

void TTesteJanela::colorirStatus()
{
    QFETCH(QString, status);
    QFETCH(QColor, cor);
    AbrirJanela();
    // Confirms the opening text first, so that the status checked next can only come from
    // DefinirStatus.
    QCOMPARE(FJanela->Status(), AGUARDANDO);
    FJanela->Estacao().DefinirStatus(status);
    QCOMPARE(FJanela->Status(), status);
    QCOMPARE(Controle<QLineEdit>("edtprogresso")->palette().color(QPalette::Text), cor);
}

// What a stopped line's status said is not the next line's: choosing another line while stopped
// shows the station waiting to start again.
void TTesteJanela::trocarLinhaLimpaStatus()
{
    InserirLinha(2, {{"descricao", "LINHA DOIS"}});
    AbrirJanela();
    // A stop by error leaves its reason in the status, and this text must not survive the change
    // of line.
    FJanela->Estacao().DefinirStatus("Parado: Processo de leitura interrompido por erro: teste");
    SelecionarLinha("LINHA DOIS");
    QCOMPARE(FJanela->Status(), AGUARDANDO);
}

void TTesteJanela::monitorarSomenteMarcado()
{
    AbrirJanela();
    auto* monitorar = Controle<QCheckBox>("cbMonitorar");
    auto* log = Controle<QPlainTextEdit>("mmMonitorar");
    QVERIFY(!monitorar->isChecked());
    QVERIFY(!log->isVisible());
    // With the box unmarked a message is dropped, not held back for later.
    FJanela->Estacao().Monitoragem("antes");
    QVERIFY(FJanela->Estacao().LinhasMonitoramento().isEmpty());
    QVERIFY(log->toPlainText().isEmpty());

    monitorar->setChecked(true);
    QVERIFY(log->isVisible());
    FJanela->Estacao().Monitoragem("Inicio Processo - Execute ");
    const QStringList linhas = FJanela->Estacao().LinhasMonitoramento();
    QCOMPARE(linhas.size(), 1);
    // Each line gets the time with milliseconds in front of the message, and the message keeps its
    // text whole, including the space at its end.
    const QRegularExpression formato(
        R"(^(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3}): Inicio Processo - Execute $)");
    const QRegularExpressionMatch encontrado = formato.match(linhas.first());
    QVERIFY2(encontrado.hasMatch(), qPrintable(linhas.first()));
    // The pattern accepts impossible dates such as day 99, so the time is parsed as well.
    QVERIFY(QDateTime::fromString(encontrado.captured(1), "dd/MM/yyyy hh:mm:ss:zzz").isValid());
    QCOMPARE(log->toPlainText(), linhas.first());

    monitorar->setChecked(false);
    QVERIFY(!log->isVisible());
    FJanela->Estacao().Monitoragem("depois");
    // Unmarking hides the log and stops collecting, but keeps the lines already there.
    QCOMPARE(FJanela->Estacao().LinhasMonitoramento(), linhas);

    monitorar->setChecked(true);
    // Marking the box again is what empties both the list and the log, so a new monitoring starts
    // clean.
    QVERIFY(FJanela->Estacao().LinhasMonitoramento().isEmpty());
    QVERIFY(log->toPlainText().isEmpty());

    const int maximo = TF_ProducaoAutomatizada::MaximoLinhasMonitoramento;
    for (int i = 1; i <= maximo + 5; ++i)
        FJanela->Estacao().Monitoragem(QString("linha %1").arg(i));
    const QStringList guardadas = FJanela->Estacao().LinhasMonitoramento();
    QCOMPARE(guardadas.size(), maximo);
    QVERIFY(guardadas.first().endsWith(": linha 6"));
    QVERIFY(guardadas.last().endsWith(QString(": linha %1").arg(maximo + 5)));
    QCOMPARE(log->document()->blockCount(), maximo);
}

void TTesteJanela::receberDeOutraThread()
{
    InserirAuditoria(1, TPlantaTeste::Linha, 1001, "ERROR_0014: a", FPlanta->Hoje().addSecs(60));
    AbrirJanela();
    SelecionarLinha("LINHA TESTE");
    Controle<QCheckBox>("cbMonitorar")->setChecked(true);
    TJanelaEstacao& janela = FJanela->Estacao();
    // Does what the reading thread does for a box: writes to the log, changes the status and asks
    // for a refresh, all from outside the thread that owns the widgets.
    std::unique_ptr<QThread> outra(QThread::create([&janela] {
        janela.LimparMonitoramento();
        for (int i = 1; i <= 3; ++i)
            janela.Monitoragem(QString("linha %1").arg(i));
        janela.DefinirStatus("Processando Retorno...");
        janela.ExecutaBotaoAtualizar();
        janela.DefinirStatus("ERP Disponível - Aguardando Retorno...");
    }));
    outra->start();
    // This thread runs no event loop while it waits, so none of the calls above may wait for the
    // window; one that did would hang the test here.
    outra->wait();
    // The lines are kept at once by the calling thread, so all three are there before any event is
    // handled.
    QCOMPARE(FJanela->Estacao().LinhasMonitoramento().size(), 3);
    // Delivers what the other thread left for the widgets. Order counts: the last status sent must
    // be the one that stays.
    QCoreApplication::processEvents();
    QCOMPARE(FJanela->Status(), QString("ERP Disponível - Aguardando Retorno..."));
    const QStringList mostradas = Controle<QPlainTextEdit>("mmMonitorar")->toPlainText().split('\n');
    QCOMPARE(mostradas, FJanela->Estacao().LinhasMonitoramento());
    QVERIFY(mostradas.last().endsWith(": linha 3"));
    // The grid was never refreshed by hand in this test, so its row may take longer than one round
    // of events.
    QTRY_COMPARE(TextosColuna("Mensagem"), QStringList({"ERROR_0014: a"}));
}

void TTesteJanela::aplicarPreSelecao()
{
    // The line's process has to be there before the window opens, as ProcessoAtual is read right
    // after the preselection, with no further choice by the operator.
    FPlanta->Inserir("verto_pcp.linha_producao_processo",
                     {{"id_linha_producao_processo", 1}, {"id_linha_producao", TPlantaTeste::Linha},
                      {"id_processo", 8}, {"sequencia", 1}, {"pesagem_saida", "M"},
                      {"agrupar", "G"}, {"codigo_almoxarifado", 3}});
    FPlanta->Inserir("verto_pcp.processo", {{"id_processo", 8}, {"descricao_processo", "EMBALAGEM"}});
    AbrirJanela({QString::number(TPlantaTeste::Linha), QDate(2024, 5, 3), false});
    QCOMPARE(Controle<QComboBox>("DBLookupComboBox1")->currentText(), QString("LINHA TESTE"));
    QCOMPARE(Controle<QDateEdit>("cxDateEdit1")->date(), QDate(2024, 5, 3));
    QCOMPARE(Controle<QDateEdit>("cxDateEdit1")->displayFormat(), QString("dd/MM/yyyy"));
    // With line, date and station filled by the preselection, the start button is ready at once.
    QVERIFY(Controle<QFrame>("pnInicio")->isEnabled());
    const TLinhaSelecionada linha = FJanela->Estacao().LinhaSelecionada();
    QCOMPARE(linha.idLinhaProducao, double(TPlantaTeste::Linha));
    QCOMPARE(linha.codigoEmpresa, double(TPlantaTeste::Empresa));
    QCOMPARE(linha.fornecedorEsteiraAutomat, QString("Torfresma"));
    QCOMPARE(linha.imprimeEtiquetaErro, 1);
    const TProcessoAtual processo = FJanela->Estacao().ProcessoAtual();
    QCOMPARE(processo.idProcesso, 8.0);
    QCOMPARE(processo.codigoAlmoxarifado, 3.0);
    QCOMPARE(processo.agrupar, QString("G"));
    QCOMPARE(processo.possuiProcessoIrmao, 1.0);
    QVERIFY(!FJanela->Estacao().NomeEstacao().isEmpty());
    // The name the station gives to its callers is the one shown in the window, not a second copy
    // that could differ.
    QCOMPARE(FJanela->Estacao().NomeEstacao(), Controle<QLineEdit>("edtestacao")->text());
}

// A day that starts without boxes: the columns take the width of the boxes' texts as they come.
void TTesteJanela::ajustarColunasAsCaixasDoDia()
{
    AbrirJanela();
    SelecionarLinha("LINHA TESTE");
    QTableView* grade = AtualizarGrade();
    QCOMPARE(grade->model()->rowCount(), 0);
    const int registro = TModeloGrade::Coluna("Registro");
    // The width with no rows, kept to prove below that the column really grew.
    const int vazia = grade->columnWidth(registro);
    InserirAuditoria(1, TPlantaTeste::Linha, 1001, "ERROR_0014: a", FPlanta->Hoje().addSecs(60));
    FJanela->Estacao().ExecutaBotaoAtualizar();
    QTRY_COMPARE(grade->model()->rowCount(), 1);
    // QTableView makes sizeHintForColumn protected while its base class has it public, so it is
    // called through a reference to the base.
    const QAbstractItemView& vista = *grade;
    // The columns are fitted after the rows arrive, so the width is also waited for.
    QTRY_VERIFY(grade->columnWidth(registro) >= vista.sizeHintForColumn(registro));
    QVERIFY(grade->columnWidth(registro) > vazia);
}

// The two rows take opposite ways: a failed database command must open the dialog and give no
// warning, while a folder that cannot be written gives the warning and must not open the dialog.
void TTesteJanela::falhaDeAcaoNoDialogoDeErro_data()
{
    QTest::addColumn<QString>("falha");
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("dialogo");      // the error dialog's text; empty: not shown
    QTest::addColumn<QString>("advertencia");  // how the plain warning begins; empty: none
    QTest::newRow("comando do banco") << "tabela" << "btnatualizar"
                                      << "As caixas do dia não estão disponíveis." << QString();
    QTest::newRow("aviso ao operador") << "pasta" << "btnTabelaErros" << QString()
                                       << "Não foi possível gravar a tabela de erros em ";
}

// A window action that fails unexpectedly reaches the error dialog, in the plant's words, with the
// raw message kept for the technical information; a warning meant for the operator stays one.
void TTesteJanela::falhaDeAcaoNoDialogoDeErro()
{
    QFETCH(QString, falha);
    QFETCH(QString, botao);
    // Ties a piece of the database's raw message, the table name, to the words the operator is to
    // read.
    FPlanta->Inserir("verto.mensagem_erro", {{"id", 1}, {"padrao", "producao_automatica"},
                                              {"mensagem", "As caixas do dia não estão disponíveis."}});
    TF_Erro erro;
    erro.DefinirConexao(TPlantaTeste::Conexao);
    // Takes the place of the application's handler. It refers to the local dialog, so it must not
    // be called after this test ends.
    DefinirTratadorExcecao([&](QObject* Sender, const std::exception& E) { erro.Translate(Sender, E); });
    AbrirJanela();
    SelecionarLinha("LINHA TESTE");
    // Created before TMPDIR is changed, so that the folder itself still goes to the usual place.
    const QTemporaryDir pasta;
    if (falha == "tabela") {
        // Renaming the table after the window has opened makes the refresh fail while the error
        // still names the table, as the pattern above needs.
        FPlanta->ExecutarDireto("ALTER TABLE verto_pcp.producao_automatica RENAME TO producao_automatica_fora");
        // This case needs the dialog really shown, so the setting for an operator without a screen
        // is turned off; cleanup turns it on again.
        DefinirOperadorSemTela(false);
    } else {
        // A temporary folder that is a file: nothing can be written in it.
        QFile arquivo(pasta.filePath("arquivo"));
        // Opening it for writing is what creates the file.
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        qputenv("TMPDIR", arquivo.fileName().toUtf8());
    }
    QString mostrado;
    QTimer procura;
    // The click below may not return while the dialog is open, so a timer started beforehand looks
    // for it, keeps its text and closes it with a click on OK.
    connect(&procura, &QTimer::timeout, this, [&] {
        if (erro.isVisible()) {
            procura.stop();
            mostrado = erro.Memo1->toPlainText();
            QTest::mouseClick(erro.btnOk, Qt::LeftButton);
        }
    });
    procura.start(10);
    QTest::mouseClick(Controle<QPushButton>(botao), Qt::LeftButton);
    // Compares with the dialogo column of the current data row; the text stays empty when the
    // dialog never appeared.
    QTEST(mostrado, "dialogo");
    // The dialog shows the plant's words, while the raw message naming the table is kept beside
    // them. Without a dialog there must be no such message.
    QCOMPARE(erro.sMensagemTecnica.contains("producao_automatica"), !mostrado.isEmpty());
    // The cast holds because init installed a TOperadorTeste and this test does not replace it.
    const auto& advertencias = static_cast<TOperadorTeste&>(InterfaceOperador()).advertencias;
    QFETCH(QString, advertencia);
    QCOMPARE(advertencias.size(), advertencia.isEmpty() ? 0 : 1);
    // Just the beginning is compared, since the rest of the text is a path that changes from run
    // to run.
    if (!advertencia.isEmpty())
        QVERIFY2(advertencias.first().startsWith(advertencia), qPrintable(advertencias.first()));
}

QTEST_MAIN(TTesteJanela)
#include "teste_janela.moc"
