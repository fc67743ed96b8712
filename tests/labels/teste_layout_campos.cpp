// Field-list layouts on a real database and the printer simulator: the printer text byte for
// byte (work file and direct Unicode send), lines grouped by record, the operator's messages and
// cancellation reasons of each failure, layout fields that are data (never SQL), and the
// cancellation of a failed print.
#include "bancada_etiquetas.h"
#include "cancelamento_impressao.h"
#include "cups_teste.h"
#include "gera_etiqueta_testeira.h"
#include "layout_campos.h"
#include "parametros_etiqueta.h"
#include "pasta_alheia.h"
#include "planta_teste.h"
#include "query.h"
#include "saida_impressora.h"
#include "simulador_teste.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The number 81 is also written out in the last-use query of UmRegistro_textoDaImpressora and in
// the messages expected by Falhas and ParametroQueOBancoNaoDa_erroDeComposicao, so changing it
// here alone breaks those tests.
constexpr int Layout = 81;

// A field of a layout record: kind, content, mask, width, and whether blanks are trimmed.
struct TCampoLayout {
    // "C" prints CONTEUDO itself, "V" prints the query column that CONTEUDO names, and "U" prints
    // a column that holds Unicode text written as hex digits.
    QString tipo;
    QString conteudo;
    // PostgreSQL-style mask for dates and numbers; GravarRegistro stores an empty one as NULL.
    QString formato;
    // A variant, so that a row can leave the width NULL, give a number, or give text such as
    // "2147483647" in Falhas_data.
    QVariant tamanho;
    // With 0 a constant keeps its blanks, as "CAIXA " does before the box number; with 1, " P "
    // prints as "P".
    int aparar = 0;
};

// Returns a row only when the box exists: CX1, written by init(), gives one, while the box "NADA"
// of Falhas_data gives none. The aliases are the names that "V" and "U" fields must use.
const QString DadosCaixa =
    "SELECT le.peso AS \"PESO\", le.data_producao AS \"DATA\", le.numero_caixa AS \"CAIXA\","
    "       CAST('4300e700e3006f00' AS varchar(40)) AS \"NOME\""
    "  FROM verto_pcp.lote_entrada le WHERE le.numero_caixa = :NUMERO_CAIXA";

} // namespace

// QTest::addColumn and QFETCH need the type known to QMetaType, also for QList<TCampoLayout>. The
// macro specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TCampoLayout)

class TTesteLayoutCampos : public QObject, private TBancadaEtiquetas {
    Q_OBJECT

private:
    // Id of the next field row, shared by every record a test writes, so a second GravarRegistro
    // call cannot reuse the ids of the first.
    int FProximoCampo = 1;
    TCupsPrivado FCups;
    // Kept instead of asserted: without root only ArquivoPelaFila is skipped and the other tests
    // still run.
    bool FCupsIniciado = false;

    // SQL is the query whose rows feed the label; ATIVO 0 writes an inactive layout, which
    // printing must refuse.
    void GravarLayout(const QString& sql, int ativo = 1)
    {
        FPlanta->Inserir("verto_ven.layout_exp", {{"id_layout_exp", Layout}, {"descricao", "CAMPOS"}, {"ativo", ativo},
                                                  {"novo_layout", 0}, {"sql", sql}});
    }

    // Writes one record and its fields in list order. Each call in a test needs its own ORDEM,
    // because the record's id is derived from it.
    void GravarRegistro(int ordem, int fixo, const QList<TCampoLayout>& campos)
    {
        // Layout 81 with ORDEM 2 gives record 812.
        const int registro = Layout * 10 + ordem;
        FPlanta->Inserir("verto_ven.layout_exp_registro",
                         {{"id_layout_exp_registro", registro}, {"id_layout_exp", Layout}, {"ordem", ordem}, {"fixo", fixo}});
        // Incremented before use, so the first field gets order 1, which agrees with the "campo 1"
        // and "campo 2" of the messages expected in Falhas_data.
        int ordemCampo = 0;
        for (const TCampoLayout& c : campos)
            FPlanta->Inserir("verto_ven.layout_exp_campo",
                             {{"id_layout_exp_campo", FProximoCampo++}, {"id_layout_exp_registro", registro},
                              {"ordem", ++ordemCampo}, {"tipo", c.tipo}, {"conteudo", c.conteudo},
                              {"formato", c.formato.isEmpty() ? QVariant() : QVariant(c.formato)},
                              {"tamanho", c.tamanho}, {"elimina_espaco_vazio", c.aparar}});
    }

    void GravarCaixa(const QString& numero, double peso)
    {
        // Static, so it goes on counting from test to test while init() restarts everything else.
        // The id of a box therefore depends on which tests ran before; look it up by box number,
        // as CancelarImpressao_desfazOQueFoiGravado does.
        static int id = 0;
        // The production date is fixed because the expected label text contains it: 7 March 2026
        // prints as 07/03/2026 under DD/MM/YYYY.
        FPlanta->Inserir("verto_pcp.lote_entrada",
                         {{"id_lote_entrada", ++id + 700}, {"numero_caixa", numero}, {"peso", peso},
                          {"data_producao", QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9))}});
    }

    TEtiqueta Etiqueta(const QString& numeroCaixa) const { return EtiquetaSimulador(1, numeroCaixa, Layout); }

    // Prints the layout through TLayoutCampos for the record ETQ; the operator's messages and the
    // cancellation reasons in MOTIVOS.
    bool ImprimirDireto(const TEtiqueta& etq, QStringList& mensagens, QStringList& motivos, bool& semRegistros)
    {
        // Runs on the calling thread without a label job, so messages and reasons are complete
        // when it returns and can be compared exactly. The header row is read back from the
        // database, with the columns that the error texts quote (id and description).
        TQuery cabecalho(TPlantaTeste::Conexao, "SELECT id_layout_exp, descricao, sql, ativo FROM verto_ven.layout_exp "
                                                "WHERE id_layout_exp = " + QString::number(Layout));
        cabecalho.Open();
        TParametrosEtiquetaList lista(TPlantaTeste::Conexao);
        // The only parameter supplied, hence the "Total parametros: 1" in the message for a query
        // without rows.
        lista.Add({"NUMERO_CAIXA", etq.numeroCaixa, TTipoCampo::Texto});
        // Messages are kept as "text|font size", without the sound part that TOperadorCaptura
        // adds. The callbacks hold references to the caller's lists, which outlive this local
        // object.
        TLayoutCampos layout(
            TPlantaTeste::Conexao, etq,
            [&](const QString& m, int fonte) { mensagens.append(m + "|" + QString::number(fonte)); },
            [&](const QString& motivo) { motivos.append(motivo); });
        const bool impresso = layout.Imprimir(cabecalho, lista);
        // Read after Imprimir, since it tells whether that print failed for lack of rows or for
        // another cause.
        semRegistros = layout.SemRegistros();
        return impresso;
    }

private slots:
    // The simulator and the private cupsd last for the whole program. When cupsd starts,
    // CUPS_SERVER points the process at it, so from then on the tests see its queues and not those
    // of the machine.
    void initTestCase()
    {
        IniciarSimulador();
        FCupsIniciado = FCups.Iniciar();
    }

    void cleanupTestCase() { EncerrarSimulador(); }

    // IniciarCaso comes first because GravarCaixa writes to the plant it creates. Field ids can
    // restart at 1 since the layout rows belong to that new plant.
    void init()
    {
        IniciarCaso();
        FProximoCampo = 1;
        // The weight 1234.5 needs both a thousands point and a decimal comma, so the masks are
        // exercised: 9G990D00 gives 1.234,50.
        GravarCaixa("CX1", 1234.5);
    }

    // QTest calls this after a failed test as well, so the captured operator never stays installed
    // for the next one.
    void cleanup() { EncerrarCaso(); }

    // One record of three fields through the label job: a fixed-width constant, a date and a
    // number with their masks (decimal comma, thousands point), or a Unicode field sent at once.
    void UmRegistro_textoDaImpressora_data()
    {
        QTest::addColumn<int>("fixo");
        QTest::addColumn<QList<TCampoLayout>>("campos");
        QTest::addColumn<QByteArray>("esperado");
        // "LOTE:" is filled to 6 characters and the date to 11, so the number starts at character
        // 18 with no blank for its sign. It takes 8 of its 10 characters, and the two left over
        // vanish when the line is trimmed.
        QTest::newRow("arquivo de trabalho, larguras fixas")
            << 1
            << QList<TCampoLayout>{{"C", "LOTE:", {}, 6}, {"V", "DATA", "DD/MM/YYYY", 11}, {"V", "PESO", "9G990D00", 10}}
            << QByteArray("LOTE: 07/03/2026 1.234,50\r\n");
        // " P " is trimmed to "P" and the number to "1234,5". "kg" is not trimmed itself, but the
        // two blanks that fill its width of 4 end the line and go with it.
        QTest::newRow("aparando os espaços")
            << 1 << QList<TCampoLayout>{{"C", " P ", {}, 6, 1}, {"V", "PESO", "FM99990D0", 10, 1}, {"C", "kg", {}, 4}}
            << QByteArray("P1234,5kg\r\n");
        // Without widths the fields simply follow each other: "CAIXA ", "CX1" and the decoded
        // NOME, sent as UTF-8.
        QTest::newRow("direto, com texto Unicode")
            << 0 << QList<TCampoLayout>{{"C", "CAIXA ", {}, {}}, {"V", "CAIXA", {}, {}}, {"U", "NOME", {}, {}}}
            << QString::fromUtf8("CAIXA CX1Cção\r\n").toUtf8();
    }

    // Goes through the whole label job, so besides the bytes it checks what a successful print
    // leaves behind: the layout's last use filled in and no work file for the box.
    void UmRegistro_textoDaImpressora()
    {
        QFETCH(int, fixo);
        QFETCH(QList<TCampoLayout>, campos);
        QFETCH(QByteArray, esperado);
        GravarLayout(DadosCaixa);
        GravarRegistro(1, fixo, campos);
        auto job = TGeraEtiquetaTesteira::CriarEtq(Etiqueta("CX1"), false);
        QTRY_VERIFY_WITH_TIMEOUT(job->processoTerminado(), 20000);
        QVERIFY2(job->etiquetaImpressa(), qPrintable(FOperador->Mensagens().join('\n')));
        // Polled, because the simulator is another process and may save the label a little after
        // the job ends.
        QTRY_COMPARE(Recebidas(), QList<QByteArray>{esperado});
        // GravarLayout leaves this column out, so a value here can only come from the print.
        QVERIFY(!FPlanta->Consultar("SELECT data_ultima_utilizacao FROM verto_ven.layout_exp WHERE id_layout_exp = 81")
                     .value("data_ultima_utilizacao").isNull());
        QCOMPARE(QDir(PastaArquivosTrabalho()).entryList({"etiqueta_CX1*"}, QDir::Files), QStringList());
    }

    // The work folder's name taken by another user's run (root commissioning the line) or by
    // something that is not this user's folder: the label is made in this user's own folder and
    // printed, and what was there is left as it was.
    void PastaTrabalhoOcupada_etiquetaImpressa_data()
    {
        AdicionarOcupacoesPasta();
    }

    void PastaTrabalhoOcupada_etiquetaImpressa()
    {
        QFETCH(TOcupacaoPasta, ocupacao);
        QTemporaryDir temporaria;
        // "VERTO" is the name the program would use for its work folder under TMPDIR; occupying it
        // beforehand forces the fallback checked below.
        const QString ocupada = temporaria.filePath("VERTO");
        const QString alvo = temporaria.filePath("alvo");
        if (!OcuparPasta(ocupada, ocupacao, alvo))
            QSKIP("a pasta de outro usuário só pode ser feita como root");
        // TMPDIR belongs to the whole process, so its value is kept to be put back for the tests
        // that follow.
        const QByteArray anterior = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporaria.path()));
        GravarLayout(DadosCaixa);
        GravarRegistro(1, 1, {{"C", "LOTE:", {}, 6}, {"V", "CAIXA", {}, 4}});
        auto job = TGeraEtiquetaTesteira::CriarEtq(Etiqueta("CX1"), false);
        QTRY_VERIFY_WITH_TIMEOUT(job->processoTerminado(), 20000);
        // Asked while TMPDIR still names the temporary folder, since the answer depends on it.
        // TMPDIR is then put back ahead of the remaining checks, each of which leaves the function
        // when it fails.
        const QString propria = PastaArquivosTrabalho();
        qputenv("TMPDIR", anterior);
        QVERIFY2(job->etiquetaImpressa(), qPrintable(FOperador->Mensagens().join('\n')));
        QTRY_COMPARE(Recebidas(), QList<QByteArray>{"LOTE: CX1\r\n"});
        // For effective user 1000 the fallback is "VERTO-1000/" beside the occupied name, closing
        // slash included.
        QCOMPARE(propria, ocupada + "-" + QString::number(geteuid()) + "/");
        QCOMPARE(QDir(propria).entryList(QDir::Files), QStringList());
        QVERIFY(PastaOcupadaIntacta(ocupada, ocupacao, alvo));
    }

    // Each record is a line of its own, trimmed before the lines are joined for the printer.
    void VariosRegistros_linhasPorRegistro()
    {
        GravarCaixa("CX2", 10);
        // Selects both boxes whatever the label's box is. The CAST condition holds for any given
        // box and only keeps NUMERO_CAIXA in use in the query; ORDER BY fixes which box prints
        // first.
        GravarLayout("SELECT le.numero_caixa AS \"CAIXA\" FROM verto_pcp.lote_entrada le "
                     " WHERE le.numero_caixa IN ('CX1', 'CX2') AND CAST(:NUMERO_CAIXA AS varchar(30)) IS NOT NULL ORDER BY 1");
        GravarRegistro(1, 1, {{"C", "A", {}, 3}});
        GravarRegistro(2, 0, {{"V", "CAIXA", {}, {}}, {"C", "-", {}, {}}});
        QStringList mensagens, motivos;
        bool semRegistros = false;
        QVERIFY2(ImprimirDireto(Etiqueta("CX1"), mensagens, motivos, semRegistros), qPrintable(mensagens.join('\n')));
        // Both records are printed for row CX1 and then again for CX2: "A", "CX1-", "A", "CX2-".
        // The "A" loses the two blanks of its width of 3 before the lines are joined, and a single
        // line end closes the label.
        QTRY_COMPARE(Recebidas(), QList<QByteArray>{"ACX1-ACX2-\r\n"});
        QCOMPARE(mensagens, QStringList());
    }

    // Names and constants of a layout are data: a column name with a double quote is still a
    // column, SQL in a constant is printed as text.
    void CamposSaoDados_data()
    {
        QTest::addColumn<TCampoLayout>("campo");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("aspas no nome da coluna") << TCampoLayout{"V", "A\"B", {}, {}} << QByteArray("x\r\n");
        // If the constant were spliced into a statement, its quotes would close the literal and
        // the label would show a row count instead of this text.
        QTest::newRow("SQL numa constante")
            << TCampoLayout{"C", "' || (SELECT COUNT(*) FROM verto_pcp.lote_entrada) || '", {}, {}}
            << QByteArray("' || (SELECT COUNT(*) FROM verto_pcp.lote_entrada) || '\r\n");
    }

    void CamposSaoDados()
    {
        QFETCH(TCampoLayout, campo);
        QFETCH(QByteArray, esperado);
        // A doubled quote inside a quoted SQL identifier stands for one, so the column is named
        // A"B, exactly the content of the first case's field.
        GravarLayout("SELECT CAST('x' AS varchar(5)) AS \"A\"\"B\" FROM verto_pcp.lote_entrada le "
                     " WHERE le.numero_caixa = :NUMERO_CAIXA");
        GravarRegistro(1, 0, {campo});
        QStringList mensagens, motivos;
        bool semRegistros = false;
        QVERIFY2(ImprimirDireto(Etiqueta("CX1"), mensagens, motivos, semRegistros), qPrintable(mensagens.join('\n')));
        QTRY_COMPARE(Recebidas(), QList<QByteArray>{esperado});
    }

    void Falhas_data()
    {
        QTest::addColumn<int>("ativo");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QList<TCampoLayout>>("campos");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QStringList>("motivos");
        QTest::addColumn<bool>("semRegistros");
        // Opening shared by the composition errors: the operator sees it at font size 9, and the
        // same text after "03-" is the cancellation reason.
        const QString erro = "Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r81 - CAMPOS!\r\r";
        const QString semLinhas = "Etiqueta não impressa, faça a pesagem novamente.Layout (81) ! Parametros: "
                                  "NUMERO_CAIXA = NADA\rTotal parametros: 1";
        // Last reason in every row: the specific cause is reported first and the general failure
        // after it, so the order in the lists matters.
        const QString falha = "04-Falha na impressão";
        const QList<TCampoLayout> peso{{"V", "PESO", "990D00", 8}};
        // Two messages are expected, the notice at size 20 and then the composition error at size
        // 9, but only the second becomes a reason.
        QTest::newRow("layout inativo")
            << 0 << "CX1" << peso
            << QStringList{"O Layout Informado(81) encontra-se inativo! Por favor, verifique!|20", erro + "Layout inativo.|9"}
            << QStringList{"03-" + erro + "Layout inativo.", falha} << false;
        // The one case with SEMREGISTROS true; its reason starts with "02-" instead of "03-".
        QTest::newRow("sem linhas") << 1 << "NADA" << peso << QStringList{semLinhas + "|20"}
                                    << QStringList{"02-" + semLinhas, falha} << true;
        const QString semColuna = erro + "Campo \"PESADO\" não encontrado na consulta do layout.";
        QTest::newRow("coluna que a consulta não tem")
            << 1 << "CX1" << QList<TCampoLayout>{{"V", "PESADO", {}, {}}} << QStringList{semColuna + "|9"}
            << QStringList{"03-" + semColuna, falha} << false;
        const QString tamanho = erro + "O campo 1 do Layout Etiqueta (81) tem tamanho \"-3\", que não é um número "
                                       "inteiro. Por favor verifique.";
        QTest::newRow("tamanho negativo") << 1 << "CX1" << QList<TCampoLayout>{{"V", "PESO", "990D00", -3}}
                                          << QStringList{tamanho + "|9"} << QStringList{"03-" + tamanho, falha} << false;
        // Widths and labels past the largest label (65536 bytes by default) are refused before
        // the database pads anything, and a number is never printed cut to its width.
        for (const QString& largura : {QString("999999"), QString("2147483647")}) {
            // 999999 is an ordinary number above the limit, while 2147483647 is the largest 32-bit
            // signed integer, where adding another width would overflow an int.
            const QString grande = erro + "O campo 1 do Layout Etiqueta (81) tem tamanho \"" + largura
                                   + "\", maior que o tamanho máximo de uma etiqueta (65536 bytes). Por favor verifique.";
            QTest::newRow(qPrintable("tamanho " + largura))
                << 1 << "CX1" << QList<TCampoLayout>{{"C", "A", {}, largura}} << QStringList{grande + "|9"}
                << QStringList{"03-" + grande, falha} << false;
        }
        // 1.234,50 has 8 characters and the field 5. Cut to fit, it would still look like a valid
        // but wrong weight, so the whole label is refused.
        const QString cortado = erro + "O número 1.234,50 não cabe no tamanho 5 do campo 2 do Layout Etiqueta (81). "
                                       "Por favor verifique.";
        QTest::newRow("número maior que o campo")
            << 1 << "CX1" << QList<TCampoLayout>{{"C", "PESO:", {}, 5}, {"V", "PESO", "9G990D00", 5}}
            << QStringList{cortado + "|9"} << QStringList{"03-" + cortado, falha} << false;
        // 40000 + 40000 + 1 characters plus the 2 of the line end make 80003. Each width alone is
        // under 65536, so only the check on the finished label can catch this.
        const QString etiquetaGrande = erro + "A etiqueta tem 80003 bytes, mais que o tamanho máximo de uma etiqueta "
                                              "(65536 bytes). Por favor verifique.";
        QTest::newRow("etiqueta maior que o limite")
            << 1 << "CX1" << QList<TCampoLayout>{{"C", "A", {}, 40000}, {"C", "B", {}, 40000}, {"C", "C", {}, 1}}
            << QStringList{etiquetaGrande + "|9"} << QStringList{"03-" + etiquetaGrande, falha} << false;
    }

    void Falhas()
    {
        QFETCH(int, ativo);
        QFETCH(QString, caixa);
        QFETCH(QList<TCampoLayout>, campos);
        QFETCH(QStringList, mensagens);
        QFETCH(QStringList, motivos);
        QFETCH(bool, semRegistros);
        GravarLayout(DadosCaixa, ativo);
        GravarRegistro(1, 1, campos);
        QStringList mostradas, canceladas;
        bool vazio = false;
        QVERIFY(!ImprimirDireto(Etiqueta(caixa), mostradas, canceladas, vazio));
        QCOMPARE(mostradas, mensagens);
        QCOMPARE(canceladas, motivos);
        QCOMPARE(vazio, semRegistros);
        // Polling cannot prove that nothing arrives, as an empty folder would pass at once; the
        // pause gives a label sent by mistake time to be saved.
        QTest::qWait(200);
        QCOMPARE(Recebidas(), QList<QByteArray>());
    }

    // A label parameter the database cannot give (here the workstation's scale parameters for
    // MAQUINA) is a composition error like any other: told to the operator, the print cancelled
    // with its reason, nothing printed.
    void ParametroQueOBancoNaoDa_erroDeComposicao()
    {
        // Naming MAQUINA in the query is what makes the print ask the database for that parameter.
        GravarLayout("SELECT le.numero_caixa AS \"CAIXA\" FROM verto_pcp.lote_entrada le"
                     " WHERE le.numero_caixa = :NUMERO_CAIXA AND CAST(:MAQUINA AS varchar(30)) IS NOT NULL");
        GravarRegistro(1, 0, {{"V", "CAIXA", {}, {}}});
        // Removes the table the parameter is read from, so the failure comes while parameters are
        // gathered, before the layout's own query can run.
        FPlanta->ExecutarDireto("DROP TABLE verto_pcp.parametro_balanca");
        auto job = TGeraEtiquetaTesteira::CriarEtq(Etiqueta("CX1"), false);
        QTRY_VERIFY_WITH_TIMEOUT(job->processoTerminado(), 20000);
        QVERIFY(!job->etiquetaImpressa());
        // The job's messages reach the operator on their own time.
        QTRY_VERIFY_WITH_TIMEOUT(!FOperador->Mensagens().isEmpty(), 10000);
        const QStringList mensagens = FOperador->Mensagens();
        // Only the opening is compared, because what follows is the database's own error text.
        QVERIFY2(mensagens.first().startsWith("Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r81 - "
                                                     "CAMPOS!\r\r"),
                 qPrintable(mensagens.join('\n')));
        // TOperadorCaptura writes "text|font size|sound", so this means size 9 with the sound on.
        QVERIFY2(mensagens.first().endsWith("|9|1"), qPrintable(mensagens.first()));
        QTest::qWait(200);
        QCOMPARE(Recebidas(), QList<QByteArray>());
    }

    // A work file through the print queue keeps its lines; without a printer to queue it on
    // (the private CUPS has none at first), the operator is told, the print is cancelled and the
    // work file removed.
    void ArquivoPelaFila_data()
    {
        QTest::addColumn<bool>("comImpressora");
        // Has to stay the first row: the queue added by the second remains in the private cupsd,
        // and this case needs one with no printer.
        QTest::newRow("sem impressora") << false;
        QTest::newRow("fila da impressora padrão") << true;
    }

    void ArquivoPelaFila()
    {
        QFETCH(bool, comImpressora);
        if (!FCupsIniciado)
            QSKIP("o cupsd privado precisa de root");
        std::unique_ptr<TSimulador> fila;
        if (comImpressora) {
            // A simulator of its own behind the queue, so a label that came through CUPS cannot be
            // mistaken for one sent straight to the port of the shared simulator.
            fila = std::make_unique<TSimulador>(FCups.Caminho("fila"));
            QVERIFY(FCups.AdicionarFila("ZEBRA_FILA", fila->Numero()));
            QVERIFY(FCups.DefinirPadrao("ZEBRA_FILA"));
        }
        GravarLayout(DadosCaixa);
        GravarRegistro(1, 1, {{"C", "LOTE:", {}, 6}});
        GravarRegistro(2, 0, {{"V", "CAIXA", {}, {}}});
        TEtiqueta etq = Etiqueta("CX1");
        // Sends the work file to the print queue even though the record still carries the
        // simulator's port.
        etq.usaSpoolImpressora = true;
        QStringList mensagens, motivos;
        bool semRegistros = false;
        QVERIFY2(ImprimirDireto(etq, mensagens, motivos, semRegistros) == comImpressora,
                 qPrintable((mensagens + motivos).join('\n')));
        // Checked before the two outcomes part, since the work file must be gone after success and
        // failure alike.
        QCOMPARE(QDir(PastaArquivosTrabalho()).entryList({"etiqueta_CX1*"}, QDir::Files), QStringList());
        if (comImpressora) {
            QCOMPARE(mensagens, QStringList());
            // The simulator's line ends with " em " and the path of the saved label. Unlike a
            // print to the port, which joins the records into one line, the queue gets "LOTE:" and
            // "CX1" each with its own line end.
            QCOMPARE(LerArquivo(fila->EsperarLinha().section(" em ", 1)), QByteArray("LOTE:\r\nCX1\r\n"));
            return;
        }
        QCOMPARE(mensagens, QStringList{"Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou "
                                        "use impressão diretamente para porta da Impressora selecionando por exemplo a "
                                        "porta \"LPT1\"!|9"});
        // The label itself was composed without error, so no "02-" or "03-" reason comes before
        // this one.
        QCOMPARE(motivos, QStringList{"04-Falha na impressão"});
    }

    // After a field-list label, the slaughter records of the badge's animal (same first four
    // characters, slaughter day and company) are marked printed, or reprinted by the user.
    void RegistroAbate_data()
    {
        QTest::addColumn<bool>("segundaVia");
        QTest::addColumn<int>("jaImpresso");
        QTest::addColumn<QList<int>>("imprimiu");       // of records 1 to 4
        QTest::addColumn<QList<int>>("reimpresso");
        // Records 1 and 2 share "1234", the day and the company; record 3 is a day later and
        // record 4 has another badge, so neither may change.
        QTest::newRow("primeira impressão") << false << 0 << QList<int>{1, 1, 0, 0} << QList<int>{0, 0, 0, 0};
        // Only record 1 starts as printed. A second copy marks just that one as reprinted and
        // leaves record 2 unprinted, although it matches the badge too.
        QTest::newRow("segunda via do que foi impresso") << true << 1 << QList<int>{1, 0, 0, 0} << QList<int>{1, 0, 0, 0};
        // With nothing printed before, a second copy counts as the first print: records 1 and 2
        // become printed and none reprinted.
        QTest::newRow("segunda via sem impressão anterior") << true << 0 << QList<int>{1, 1, 0, 0} << QList<int>{0, 0, 0, 0};
    }

    void RegistroAbate()
    {
        QFETCH(bool, segundaVia);
        QFETCH(int, jaImpresso);
        QFETCH(QList<int>, imprimiu);
        QFETCH(QList<int>, reimpresso);
        // The records are at 06:30 and 07:30 while the label carries midnight of that day, so the
        // match has to be by date and not by exact time.
        const QDateTime abate(QDate(2026, 12, 1), QTime(6, 30));
        const QList<std::tuple<QString, QDateTime, int>> registros{
            {"1234-A", abate, TPlantaTeste::Empresa}, {"1234-B", abate.addSecs(3600), TPlantaTeste::Empresa},
            {"1234-A", abate.addDays(1), TPlantaTeste::Empresa}, {"9999-A", abate, TPlantaTeste::Empresa}};
        for (int i = 0; i < registros.size(); ++i)
            FPlanta->Inserir("verto_pec.registro_abate",
                             {{"id_registro_abate", i + 1}, {"cracha", std::get<0>(registros[i])},
                              {"data_abate", std::get<1>(registros[i])}, {"codigo_empresa", std::get<2>(registros[i])},
                              {"imprimiu", i == 0 ? jaImpresso : 0}});
        GravarLayout(DadosCaixa);
        GravarRegistro(1, 0, {{"V", "CAIXA", {}, {}}});
        TEtiqueta etq = Etiqueta("CX1");
        etq.setaImpressaoClassificacaoFinalRastreabilidade = true;
        etq.seta2ViaImpressa = segundaVia;
        // Equals no stored badge in full; only its first four characters match.
        etq.cracha = "1234-Z";
        etq.dataAbate = abate.date().startOfDay();
        etq.codigoEmpresa = TPlantaTeste::Empresa;
        QStringList mensagens, motivos;
        bool semRegistros = false;
        QVERIFY2(ImprimirDireto(etq, mensagens, motivos, semRegistros), qPrintable(mensagens.join('\n')));
        // Ordered by id so that row i lines up with position i of the expected lists.
        const QList<QVariantMap> lidos = FPlanta->ConsultarTodas(
            "SELECT imprimiu, segunda_via, usuario_segunda_via FROM verto_pec.registro_abate ORDER BY id_registro_abate");
        for (int i = 0; i < lidos.size(); ++i) {
            QCOMPARE(lidos[i]["imprimiu"].toInt(), imprimiu[i]);
            QCOMPARE(lidos[i]["segunda_via"].toInt(), reimpresso[i]);
            // The user is recorded only on reprinted records; a NULL reads as an empty string.
            QCOMPARE(lidos[i]["usuario_segunda_via"].toString(), reimpresso[i] ? FPlanta->Usuario() : QString());
        }
    }

    // What a failed print takes back: the shelf slots and the stock entry it wrote (the reason
    // kept with the deleted entry), and a reprocessed box's replaced entry with today's posting.
    void CancelarImpressao_desfazOQueFoiGravado()
    {
        // CX2 plays the box written by the failed print, and CX1 the older box it replaced in a
        // reprocessing, which is why CX1 is marked reprocessed and cancelled below.
        GravarCaixa("CX2", 10);
        const QVariantMap cx2 = FPlanta->Consultar("SELECT id_lote_entrada FROM verto_pcp.lote_entrada WHERE numero_caixa = 'CX2'");
        const QVariantMap cx1 = FPlanta->Consultar("SELECT id_lote_entrada FROM verto_pcp.lote_entrada WHERE numero_caixa = 'CX1'");
        FPlanta->Atualizar("verto_pcp.lote_entrada", {{"reprocessamento", 1}, {"cancelado", 1}}, "numero_caixa = 'CX1'");
        FPlanta->Inserir("verto_pcp.item_prateleira", {{"id_item_prateleira", 1}, {"id_lote_entrada", cx2["id_lote_entrada"]}});
        // Posting 1 is dated yesterday, while 2 and 3 leave the date to the table. Only posting 3
        // may be taken back, so the cancellation must spare both the older day and the earlier of
        // the two recent postings.
        const QDateTime ontem = QDateTime::currentDateTime().addDays(-1);
        FPlanta->Inserir("verto_pcp.conta_corrente_lote", {{"id_conta_corrente_lote", 1}, {"id_lote_entrada", cx1["id_lote_entrada"]}, {"data_criacao", ontem}});
        FPlanta->Inserir("verto_pcp.conta_corrente_lote", {{"id_conta_corrente_lote", 2}, {"id_lote_entrada", cx1["id_lote_entrada"]}});
        FPlanta->Inserir("verto_pcp.conta_corrente_lote", {{"id_conta_corrente_lote", 3}, {"id_lote_entrada", cx1["id_lote_entrada"]}});

        // Carries the generated entry's id but none of the flags saying what the print wrote, so
        // cancelling it must leave both boxes in place.
        TEtiqueta nada = Etiqueta("CX2");
        nada.idLoteEntradaGerado = cx2["id_lote_entrada"];
        CancelarImpressao(TPlantaTeste::Conexao, nada, "04-Falha na impressão");
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 2);

        // The same label with every flag set: shelf, stock entry and reprocessing are all undone
        // by a single call.
        TEtiqueta etq = nada;
        etq.atualizaPrateleira = true;
        etq.geraLoteEntrada = true;
        etq.reprocessamento = 1;
        etq.idLoteAnteriorRep = cx1["id_lote_entrada"];
        CancelarImpressao(TPlantaTeste::Conexao, etq, "04-Falha na impressão");
        QVERIFY(FPlanta->Consultar("SELECT id_lote_entrada FROM verto_pcp.item_prateleira")["id_lote_entrada"].isNull());
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada", "numero_caixa = 'CX2'"), 0);
        // The reason passed to CancelarImpressao has to end up with the deleted entry, not merely
        // be shown.
        QCOMPARE(FPlanta->Consultar("SELECT motivo FROM verto_pcp.lote_entrada_cancelamento")["motivo"].toString(),
                 QString("04-Falha na impressão"));
        const QVariantMap anterior = FPlanta->Consultar("SELECT reprocessamento, cancelado FROM verto_pcp.lote_entrada WHERE numero_caixa = 'CX1'");
        QCOMPARE(anterior["reprocessamento"].toInt(), 0);
        QCOMPARE(anterior["cancelado"].toInt(), 0);
        // Two of the three postings remain, and the next check shows that the missing one is
        // number 3.
        QCOMPARE(FPlanta->ConsultarTodas("SELECT id_conta_corrente_lote FROM verto_pcp.conta_corrente_lote ORDER BY 1").size(), 2);
        QCOMPARE(FPlanta->Contar("verto_pcp.conta_corrente_lote", "id_conta_corrente_lote = 3"), 0);

        // A plain box with neither shelf nor reprocessing: the entry is still deleted with its
        // reason, even though the label keeps the previous entry's id from above.
        GravarCaixa("CX3", 10);
        etq.idLoteEntradaGerado = FPlanta->Consultar("SELECT id_lote_entrada FROM verto_pcp.lote_entrada WHERE numero_caixa = 'CX3'")["id_lote_entrada"];
        etq.atualizaPrateleira = false;
        etq.reprocessamento = 0;
        CancelarImpressao(TPlantaTeste::Conexao, etq, "03-outro");
        // Deleted directly, not through CancelarImpressao, so it must add no cancellation record:
        // the two counted next are those of CX2 and CX3.
        FPlanta->Apagar("verto_pcp.lote_entrada", "numero_caixa = 'CX1'");
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada_cancelamento"), 2);
    }
};

// Creates the application object before the tests run; TSimulador uses it to find its program, and
// the timed waits use it to process events.
QTEST_MAIN(TTesteLayoutCampos)
#include "teste_layout_campos.moc"
