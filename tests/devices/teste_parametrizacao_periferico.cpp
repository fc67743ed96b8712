// Loading of a workstation's scale and device settings on a real database: the station row alone,
// the default and a chosen scale item with their fall-backs to the station row and the scale
// model, rows that do not match, the text rules, the parity and flow-control words, and a
// database failure.
#include "banco_teste.h"
#include "erro.h"
#include "parametrizacao_periferico.h"
#include "query.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>

namespace {

// Creates a test database once, fills it with a small fixed plant and checks the record that
// CarregarParametrizacaoPeriferico builds from it. Inserir and CriarPlanta write the rows. CAMPOS
// pairs each listed field name with a reader, so data rows can name a field as text and LerCampo
// can fetch it as a variant. The data-driven tests share that one plant and expect it to be in
// place before they run. The two mapping tests rewrite columns of SEM_ITENS's row, and the
// database failure test works on a connection of its own.
constexpr const char* CONEXAO = "principal";

// Workstations of the test plant. ESTACAO01 has a default scale item (101, a serial scale of
// model 1 with values of its own) and a network scale item (102, model 2, every other setting
// left to the station row and the model). SEM_ITENS has no items; OUTRA has item 301;
// SEM_PADRAO has one item marked as not the default (501) and one unmarked (502). ESTACAO01 also
// exists in company 2, without items.
constexpr int EMPRESA = 1;
constexpr int OUTRA_EMPRESA = 2;
const QString ESTACAO = "ESTACAO01";
const QString SEM_ITENS = "SEM_ITENS";
const QString OUTRA = "OUTRA";
const QString SEM_PADRAO = "SEM_PADRAO";
// Item number given to the loader when the default scale is asked for by number. The number 0 in
// the same argument leaves the choice to the loader, and for ESTACAO01 both must lead to this
// item.
constexpr int ITEM_PADRAO = 101;
constexpr int ITEM_REDE = 102;
constexpr int ITEM_OUTRA = 301;

using TColunas = QList<std::pair<QString, QVariant>>;

// Inserts one row made of just the given columns, so a test row can leave a setting out and
// exercise a fall-back. Table and column names are joined into the SQL text while values travel as
// parameters. For example, {"id_balanca", 1} and {"rotina", "t"} give "(id_balanca, rotina) VALUES
// (:id_balanca, :rotina)".
void Inserir(const QString& tabela, const TColunas& colunas)
{
    // Both lists are filled in the same pass, which keeps each placeholder at the position of its
    // column.
    QStringList nomes;
    QStringList parametros;
    for (const auto& [nome, valor] : colunas) {
        nomes.append(nome);
        parametros.append(":" + nome);
    }
    TQuery q(CONEXAO, "INSERT INTO " + tabela + " (" + nomes.join(", ") + ") VALUES ("
                          + parametros.join(", ") + ")");
    // Values need a second pass because the parameters can be looked up by name only once the
    // query has its complete SQL text.
    for (const auto& [nome, valor] : colunas)
        q.ParamByName(nome).Value(valor);
    q.ExecSQL();
}

// Field values as comparable variants: enumerations as their position, whole numbers as int.
QVariant Valor(bool v) { return v; }
QVariant Valor(qint32 v) { return v; }
// Widened to int so that a 16-bit field compares with expected values written as plain int
// literals, also where the comparison skips Comparavel.
QVariant Valor(qint16 v) { return int(v); }
QVariant Valor(double v) { return v; }
QVariant Valor(const QString& v) { return v; }
// Fields that are variants already pass through untouched, which lets itemPadraoIgualAoInformado
// and the data rows treat the two id fields like the others.
QVariant Valor(const QVariant& v) { return v; }
// The expected values go through this same overload, so a test depends on the enumerator's name
// and not on its position in the enumeration.
QVariant Valor(TParidadePeriferico v) { return int(v); }
QVariant Valor(TControleFluxo v) { return int(v); }

// Texts compare as texts, everything else as a number.
QVariant Comparavel(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        return v;
    return v.toDouble();
}

using TLeitor = std::function<QVariant(const TParametrizacaoPeriferico&)>;

// Builds the name and the reader from the same token, so the two cannot drift apart, and a renamed
// field stops the build until the list follows. A field added to the record needs an entry here,
// or the tests that loop over CAMPOS will not look at it. Valor is picked by the field's type, so
// a new type may need its own overload.
#define CAMPO(nome) {#nome, [](const TParametrizacaoPeriferico& r) { return Valor(r.nome); }}

// Every field of the record, by name, in its order.
const QList<std::pair<QString, TLeitor>> CAMPOS = {
    CAMPO(Parametrizado), CAMPO(ArmazenaBuffer), CAMPO(Balanca), CAMPO(TipoRotinaBalanca),
    CAMPO(PortaComunicacao), CAMPO(TempoEspera), CAMPO(CaracterEstab), CAMPO(CaracterOsc),
    CAMPO(MascaraStringPeso), CAMPO(UtilizaEstabilizacaoBalanca),
    CAMPO(UtilizaEstabilizacaoBalancao), CAMPO(TamanhoBuffer), CAMPO(TamanhoString),
    CAMPO(NumeroDecimais), CAMPO(CaracterInicio), CAMPO(CaracterFim), CAMPO(PosicoesInicioPeso),
    CAMPO(PosicoesInicioEstab), CAMPO(QuantidadeVerificacaoPeso), CAMPO(VariacaoVerificacaoPeso),
    CAMPO(BitsSegundos), CAMPO(BitsDados), CAMPO(BitsParada), CAMPO(Paridade),
    CAMPO(ControleFluxo), CAMPO(IntervaloPeso), CAMPO(PortaComunicacaoLeitor), CAMPO(TipoLeitor),
    CAMPO(StringInicioLeitor), CAMPO(StringFimLeitor), CAMPO(BitsSegundosLeitor),
    CAMPO(BitsDadosLeitor), CAMPO(BitsParadaLeitor), CAMPO(ParidadeLeitor),
    CAMPO(ControleFluxoLeitor), CAMPO(EnviarFeedBackLeitorSerial), CAMPO(FormaEnvioPeso),
    CAMPO(PosicaoInicioIndicadorPesagem), CAMPO(TamanhoIndicadorPesagem), CAMPO(AtivaLeitor2),
    CAMPO(PortaComunicacaoLeitor2), CAMPO(TipoLeitor2), CAMPO(StringInicioLeitor2),
    CAMPO(StringFimLeitor2), CAMPO(BitsSegundosLeitor2), CAMPO(BitsDadosLeitor2),
    CAMPO(BitsParadaLeitor2), CAMPO(ParidadeLeitor2), CAMPO(ControleFluxoLeitor2),
    CAMPO(EnviarFeedBackLeitorSerial2), CAMPO(PortaComunicacaoLeitorPH), CAMPO(TipoLeitorPH),
    CAMPO(BitsSegundosLeitorPH), CAMPO(BitsDadosLeitorPH), CAMPO(BitsParadaLeitorPH),
    CAMPO(ParidadeLeitorPH), CAMPO(ControleFluxoLeitorPH), CAMPO(TerminalPossuiLeitorPH),
    CAMPO(StringInicioLeitorPH), CAMPO(StringFimLeitorPH), CAMPO(TamanhoMedicaoPH),
    CAMPO(PosicaoInicioMedicaoPH), CAMPO(NumeroDecimaisMedicaoPH),
    CAMPO(UsaSpoolImpressaoEtiqueta), CAMPO(TerminalSemPortaSerial), CAMPO(utilizaRFID),
    CAMPO(EquipClasConfirmacaoAuto), CAMPO(EquipClasCarcIniStr), CAMPO(EquipClasCarcFimStr),
    CAMPO(EquipClasPortaComunicacao), CAMPO(EquipClasBitsSegundos), CAMPO(EquipClasBitsDados),
    CAMPO(EquipClasBitsParada), CAMPO(EquipClasParidade), CAMPO(EquipClasControleFluxo),
    CAMPO(PosicaoInicialToucinho), CAMPO(TamanhoToucinho), CAMPO(PosicaoInicialLombo),
    CAMPO(TamanhoLombo), CAMPO(PosicaoCarneMagra), CAMPO(TamanhoCarneMagra),
    CAMPO(ComandoLeituraPrix), CAMPO(protocoloBalancaPrix), CAMPO(trocarProdBalancaZerada),
    CAMPO(protocoloCapturaPeso), CAMPO(portaImpressora1), CAMPO(portaImpressora2),
    CAMPO(balancaComunicacao), CAMPO(balancaIP), CAMPO(balancaIpPorta), CAMPO(terminalDIF),
    CAMPO(detectar_porta_serial), CAMPO(id_parametro_balanca_item), CAMPO(id_parametro_balanca),
};

#undef CAMPO

// Searches CAMPOS from the start for the exact, case-sensitive name. An unknown name, such as a
// typing error in a data row, ends the whole test program through qFatal, which does not return;
// that is why no value follows it.
QVariant LerCampo(const TParametrizacaoPeriferico& r, const QString& campo)
{
    for (const auto& [nome, leitor] : CAMPOS)
        if (nome == campo)
            return leitor(r);
    qFatal("Campo %s desconhecido.", qPrintable(campo));
}

// Fields that come from the station row whatever the scale, with the values of ESTACAO01's row.
const TColunas CAMPOS_ESTACAO_ESTACAO01 = {
    {"UtilizaEstabilizacaoBalancao", 0},
    {"PortaComunicacaoLeitor", "COM2"},
    {"TipoLeitor", "Serial"},
    {"StringInicioLeitor", "stx"},
    {"StringFimLeitor", "#13"},
    {"BitsSegundosLeitor", 19200},
    {"BitsDadosLeitor", 7},
    {"BitsParadaLeitor", 2.0},
    {"ParidadeLeitor", Valor(TParidadePeriferico::ppPar)},
    {"ControleFluxoLeitor", Valor(TControleFluxo::cfHardware)},
    {"EnviarFeedBackLeitorSerial", 1},
    {"AtivaLeitor2", 1},
    {"PortaComunicacaoLeitor2", "COM3"},
    {"TipoLeitor2", "usb"},
    {"StringInicioLeitor2", "A"},
    {"StringFimLeitor2", "b"},
    {"BitsSegundosLeitor2", 4800},
    {"BitsDadosLeitor2", 8},
    {"BitsParadaLeitor2", 1.5},
    {"ParidadeLeitor2", Valor(TParidadePeriferico::ppMarca)},
    {"ControleFluxoLeitor2", Valor(TControleFluxo::cfSoftware)},
    {"EnviarFeedBackLeitorSerial2", 1},
    {"PortaComunicacaoLeitorPH", "COM4"},
    {"TipoLeitorPH", "ph"},
    {"BitsSegundosLeitorPH", 2400},
    {"BitsDadosLeitorPH", 8},
    {"BitsParadaLeitorPH", 1.0},
    {"ParidadeLeitorPH", Valor(TParidadePeriferico::ppImpar)},
    {"ControleFluxoLeitorPH", Valor(TControleFluxo::cfNenhum)},
    {"TerminalPossuiLeitorPH", 1},
    {"StringInicioLeitorPH", "<"},
    {"StringFimLeitorPH", ">"},
    {"TamanhoMedicaoPH", 4},
    {"PosicaoInicioMedicaoPH", 2},
    {"NumeroDecimaisMedicaoPH", 2},
    {"UsaSpoolImpressaoEtiqueta", true},
    {"TerminalSemPortaSerial", 1},
    {"utilizaRFID", 1},
    {"EquipClasConfirmacaoAuto", false},
    {"EquipClasCarcIniStr", "["},
    {"EquipClasCarcFimStr", "]"},
    {"EquipClasPortaComunicacao", "COM5"},
    {"EquipClasBitsSegundos", 115200},
    {"EquipClasBitsDados", 8},
    {"EquipClasBitsParada", 2.0},
    {"EquipClasParidade", Valor(TParidadePeriferico::ppEspaco)},
    {"EquipClasControleFluxo", Valor(TControleFluxo::cfHardware)},
    {"PosicaoInicialToucinho", 3},
    {"TamanhoToucinho", 4},
    {"PosicaoInicialLombo", 7},
    {"TamanhoLombo", 2},
    {"PosicaoCarneMagra", 9},
    {"TamanhoCarneMagra", 3},
    {"trocarProdBalancaZerada", 1},
    {"portaImpressora1", "lpt1"},
    {"portaImpressora2", "127.0.0.1:9100"},
    {"terminalDIF", 1},
    {"id_parametro_balanca", 10.0},
};

// Fills the tables in dependency order: scale models, then each station row before the items that
// carry its id. Values that could come from several sources are made different on purpose of
// comparison, so the loaded value tells which row supplied it. Changing a value here means
// changing the expected lists in CAMPOS_ESTACAO_ESTACAO01 and carregarCampo_data.
void CriarPlanta()
{
    // Item 101 also sets the three sequence settings, to 2, 8 and 3, so the 1, 5 and 6 here must
    // lose. The model name must win over the station's own "balanca" text, giving "TOLEDO 9091".
    Inserir("verto_pcp.balanca", {{"id_balanca", 1},
                                  {"descricao_balanca", "Balança com sequência"},
                                  {"nome_modelo_balanca", "toledo 9091"},
                                  {"rotina", "t"},
                                  {"forma_envio_peso", 1},
                                  {"posicao_inicio_seq_pesagem", 5},
                                  {"tamanho_seq_pesagem", 6}});
    // Has no name and no routine, so item 102 is expected to take "MODELO DA ESTAÇÃO" from the
    // station row and "G" as its routine. Its 1, 9 and 2 must reach the record, since that item
    // sets none of the three.
    Inserir("verto_pcp.balanca", {{"id_balanca", 2},
                                  {"forma_envio_peso", 1},
                                  {"posicao_inicio_seq_pesagem", 9},
                                  {"tamanho_seq_pesagem", 2}});

    // The scale settings here all differ from those of item 101: port com1 against com7, wait 50
    // against 20, parity "nenhum" against "ímpar". The four other parities (par, Marca, ÍMPAR,
    // espaço) differ among themselves too, so a field read from a neighbouring device's column
    // shows up as a wrong value.
    Inserir("verto_pcp.parametro_balanca",
            {{"id_parametro_balanca", 10},
             {"codigo_empresa", EMPRESA},
             {"estacao", ESTACAO},
             {"balanca", "modelo da estação"},
             {"armazena_buffer", 0},
             {"porta", "com1"},
             {"sleep", 50},
             {"caracter_estab", "E"},
             {"caracter_zerada", "Z"},
             {"mascara_string_peso", "000000"},
             {"utiliza_estabilizacao_balanca", 0},
             {"tamanho_string", 6},
             {"numero_decimais", 3},
             {"inicio_string", 2},
             {"fim_string", 3},
             {"posicoes_peso", 5},
             {"posicoes_estab", 2},
             {"quantidade_verificacao_peso", 4},
             {"variacao_verificacao_peso", 2.4},
             {"bits_segundos", 9600},
             {"bits_dados", 8},
             {"bits_parada", 1.5},
             {"paridade", "nenhum"},
             {"controle_fluxo", "Hardware"},
             {"intervalo_peso", 100},
             {"utiliza_estabilizacao_balancao", 0},
             {"porta_leitor", "com2"},
             {"tipo_leitor", "Serial"},
             {"string_inicio_leitor", "stx"},
             {"string_fim_leitor", "#13"},
             {"bits_segundos_leitor", 19200},
             {"bits_dados_leitor", 7},
             {"bits_parada_leitor", 2},
             {"paridade_leitor", "par"},
             {"controle_fluxo_leitor", "HARDWARE"},
             {"enviar_feedback_leitor_serial", 1},
             {"ativa_leitor_2", 1},
             {"porta_leitor_2", "com3"},
             {"tipo_leitor_2", "usb"},
             {"string_inicio_leitor_2", "A"},
             {"string_fim_leitor_2", "b"},
             {"bits_segundos_leitor_2", 4800},
             {"bits_dados_leitor_2", 8},
             {"bits_parada_leitor_2", 1.5},
             {"paridade_leitor_2", "Marca"},
             {"controle_fluxo_leitor_2", "software"},
             {"env_feedback_leitor_serial_2", 1},
             {"utiliza_leitor_ph", 1},
             {"porta_leitor_ph", "com4"},
             {"tipo_leitor_ph", "ph"},
             {"string_inicio_leitor_ph", "<"},
             {"string_fim_leitor_ph", ">"},
             {"bits_segundos_leitor_ph", 2400},
             {"bits_dados_leitor_ph", 8},
             {"bits_parada_leitor_ph", 1},
             {"paridade_leitor_ph", "ÍMPAR"},
             {"controle_fluxo_leitor_ph", "xon/xoff"},
             {"tamanho_medicao_ph", 4},
             {"posicao_inicio_medicao_ph", 2},
             {"numero_decimais_medicao_ph", 2},
             {"usa_spool_impressao_etiqueta", 1},
             {"terminal_sem_porta_serial", 1},
             {"utiliza_rfid", 1},
             {"equip_clas_confirmacao_auto", 2},
             {"equip_clas_carc_ini_str", "["},
             {"equip_clas_carc_fim_str", "]"},
             {"equip_clas_porta", "com5"},
             {"equip_clas_bits_segundos", 115200},
             {"equip_clas_bits_dados", 8},
             {"equip_clas_bits_parada", 1.5},
             {"equip_clas_paridade", "espaço"},
             {"equip_clas_controle_fluxo", "hardware"},
             {"equip_clas_inicio_toucinho", 3},
             {"equip_clas_tamanho_toucinho", 4},
             {"equip_clas_inicio_lombo", 7},
             {"equip_clas_tamanho_lombo", 2},
             {"equip_clas_inicio_pcm", 9},
             {"equip_clas_tamanho_pcm", 3},
             {"trocar_prod_balanca_zerada", 1},
             {"terminal_dif", 1},
             {"porta_impressora_1", "lpt1"},
             {"porta_impressora_2", "127.0.0.1:9100"}});
    // Sets its own value for each scale setting that the station row has as well, so one left at
    // the station's value is a failure. The two-letter "ST" and "MO" are there to show the cut to
    // one character. With no ip or ip_porta, the address is expected empty and the TCP port 0.
    Inserir("verto_pcp.parametro_balanca_item",
            {{"id_parametro_balanca_item", ITEM_PADRAO},
             {"id_parametro_balanca", 10},
             {"id_balanca", 1},
             {"padrao", 1},
             {"comunicacao", "S"},
             {"detectar_porta_serial", 1},
             {"tamanho_buffer", 12},
             {"protocolo_captura_peso", 1},
             {"comando_leitura_balanca", 5},
             {"forma_envio_peso", 2},
             {"posicao_inicio_seq_pesagem", 8},
             {"tamanho_seq_pesagem", 3},
             {"armazena_buffer", 1},
             {"porta", "com7"},
             {"sleep", 20},
             {"caracter_estab", "ST"},
             {"caracter_zerada", "MO"},
             {"mascara_string_peso", "##0.000"},
             {"utiliza_estabilizacao_balanca", 1},
             {"tamanho_string", 7},
             {"numero_decimais", 2},
             {"inicio_string", 1},
             {"fim_string", 13},
             {"posicoes_peso", 4},
             {"posicoes_estab", 1},
             {"quantidade_verificacao_peso", 3},
             {"variacao_verificacao_peso", 7},
             {"bits_segundos", 4800},
             {"bits_dados", 7},
             {"bits_parada", 2},
             {"paridade", "ímpar"},
             {"controle_fluxo", "software"},
             {"intervalo_peso", 250}});
    // The port is above 32767 to catch a narrowing to a signed 16-bit number, where 40001 would
    // become -25535. The scale settings are left out so that each one has to come from the station
    // row or from model 2.
    Inserir("verto_pcp.parametro_balanca_item", {{"id_parametro_balanca_item", ITEM_REDE},
                                                 {"id_parametro_balanca", 10},
                                                 {"id_balanca", 2},
                                                 {"padrao", 0},
                                                 {"comunicacao", "I"},
                                                 {"ip", "10.0.0.5"},
                                                 {"ip_porta", 40001}});

    // The mapping tests overwrite the parity and flow-control columns of this row through its id,
    // 20. It must stay without items, because an item's own parity or flow control could hide the
    // text under test.
    Inserir("verto_pcp.parametro_balanca", {{"id_parametro_balanca", 20},
                                            {"codigo_empresa", EMPRESA},
                                            {"estacao", SEM_ITENS},
                                            {"balanca", "prix 3"},
                                            {"porta", "com9"},
                                            {"sleep", 30},
                                            {"caracter_estab", "AB"},
                                            {"bits_parada", 1.5}});

    // The station's com6 and its item's com8 differ, so the expected "COM8" proves that the item
    // was used.
    Inserir("verto_pcp.parametro_balanca", {{"id_parametro_balanca", 30},
                                            {"codigo_empresa", EMPRESA},
                                            {"estacao", OUTRA},
                                            {"porta", "com6"}});
    Inserir("verto_pcp.parametro_balanca_item", {{"id_parametro_balanca_item", ITEM_OUTRA},
                                                 {"id_parametro_balanca", 30},
                                                 {"padrao", 1},
                                                 {"porta", "com8"}});

    // Shares its station name with row 10, so a search by station alone could return either one.
    // The port com12 appears nowhere else and identifies this row.
    Inserir("verto_pcp.parametro_balanca", {{"id_parametro_balanca", 40},
                                            {"codigo_empresa", OUTRA_EMPRESA},
                                            {"estacao", ESTACAO},
                                            {"porta", "com12"}});

    Inserir("verto_pcp.parametro_balanca", {{"id_parametro_balanca", 50},
                                            {"codigo_empresa", EMPRESA},
                                            {"estacao", SEM_PADRAO}});
    // Inserted before the unmarked item and with the lower id, so taking simply the first item
    // would give com10 and fail the test.
    Inserir("verto_pcp.parametro_balanca_item", {{"id_parametro_balanca_item", 501},
                                                 {"id_parametro_balanca", 50},
                                                 {"padrao", 0},
                                                 {"porta", "com10"}});
    // Leaves "padrao" out altogether. When no item number is given, this unmarked item is the one
    // expected, with com11, ahead of the one explicitly marked 0.
    Inserir("verto_pcp.parametro_balanca_item", {{"id_parametro_balanca_item", 502},
                                                 {"id_parametro_balanca", 50},
                                                 {"porta", "com11"}});
}

// Writes TEXTO (Null when it is a null variant) into each of COLUNAS of SEM_ITENS's row.
void GravarColunasSemItens(const QStringList& colunas, const QVariant& texto)
{
    // Runs one UPDATE for each column, and each call overwrites whatever the previous data row
    // left there, so the mapping rows do not depend on one another.
    for (const QString& coluna : colunas) {
        // A column name cannot be a bound parameter, so it is joined into the text; the value is
        // bound.
        TQuery q(CONEXAO, "UPDATE verto_pcp.parametro_balanca SET " + coluna
                              + " = :texto WHERE id_parametro_balanca = 20");
        // Separates a null variant from an empty text: QVariant("") holds a string and is not
        // null, so it goes to the second branch and is written as an empty text. The null case
        // calls Clear after AsString, so that the column receives NULL and not the empty string
        // just assigned.
        if (texto.isNull())
            q.ParamByName("texto").AsString(QString()).Clear();
        else
            q.ParamByName("texto").AsString(texto.toString());
        q.ExecSQL();
    }
}

// A text of the station row and the value it maps to, under the row's name.
struct TMapeamento {
    // A plain character pointer because QTest::newRow takes one; it becomes the label shown when
    // the row fails, so keep it distinct within a test.
    const char* nome;
    QVariant texto;
    // Compared directly, without Comparavel, so it has to be produced by Valor to have the same
    // type as the field's reader gives.
    QVariant esperado;
};

// The rows of a test of how texts map to values: MAPEAMENTOS, then the empty text and the null
// both mapping to PADRAO.
void AdicionarMapeamentos(const QList<TMapeamento>& mapeamentos, const QVariant& padrao)
{
    // Columns have to be declared before the first row, and their names and types must match the
    // QFETCH calls in ConferirMapeamento. Both are QVariant so that a row can carry a null, which
    // a QString column could not tell from an empty text in the same way.
    QTest::addColumn<QVariant>("texto");
    QTest::addColumn<QVariant>("esperado");
    for (const TMapeamento& m : mapeamentos)
        QTest::newRow(m.nome) << m.texto << m.esperado;
    // Appended here so that both mapping tests cover the missing value in its two forms, each with
    // the fall-back of its own enumeration.
    QTest::newRow("texto vazio") << QVariant("") << padrao;
    QTest::newRow("nulo") << QVariant() << padrao;
}

// Writes the row's text into each of COLUNAS of SEM_ITENS's row and checks that each of CAMPOS
// loads as the row's expected value.
void ConferirMapeamento(const QStringList& colunas, const QStringList& campos)
{
    // QFETCH reads from the data row being run, so this function works only when called from a
    // test slot whose _data slot used AdicionarMapeamentos.
    QFETCH(QVariant, texto);
    QFETCH(QVariant, esperado);
    // The same text goes into all the columns at once, so a single load checks all the devices.
    // This cannot show which column feeds which field; carregarCampo does that with values that
    // differ by device.
    GravarColunasSemItens(colunas, texto);
    const TParametrizacaoPeriferico r = CarregarParametrizacaoPeriferico(CONEXAO, EMPRESA, SEM_ITENS, 0);
    // Checked first because a record that found no row holds initial values, and one of those
    // could happen to equal the expected value. A failed check returns from this function alone,
    // so the calling slots do nothing after it.
    QVERIFY(r.Parametrizado);
    for (const QString& campo : campos)
        QVERIFY2(LerCampo(r, campo) == esperado,
                 qPrintable(QString("%1: %2, esperado %3").arg(campo, LerCampo(r, campo).toString(),
                                                               esperado.toString())));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase before and
// cleanupTestCase after all of them. A slot whose name ends in _data supplies the rows for the
// slot of the same name without the ending, which then runs once for each row. Both names must
// change together.
class TTesteParametrizacaoPeriferico : public QObject {
    Q_OBJECT

private:
    // Owns the shared test database from initTestCase to cleanupTestCase. The tests reach it by
    // the connection name CONEXAO and not through this pointer, so it has to stay set while they
    // run.
    std::unique_ptr<TBancoTeste> FBanco;

private slots:
    void initTestCase();
    void cleanupTestCase();

    void semLinha_data();
    void semLinha();
    void carregarCampo_data();
    void carregarCampo();
    void itemPadraoIgualAoInformado();
    void mapearParidade_data();
    void mapearParidade();
    void mapearControleFluxo_data();
    void mapearControleFluxo();
    void falhaDoBancoPropaga();
};

void TTesteParametrizacaoPeriferico::initTestCase()
{
    FBanco = std::make_unique<TBancoTeste>();
    // Must come before CriarPlanta, whose queries look the connection up by this name.
    FBanco->Abrir(CONEXAO);
    CriarPlanta();
}

void TTesteParametrizacaoPeriferico::cleanupTestCase()
{
    // Releases the database at the end of the run without waiting for the test object to be
    // destroyed. It does no harm if the pointer was never set.
    FBanco.reset();
}

void TTesteParametrizacaoPeriferico::semLinha_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("estacao");
    QTest::addColumn<int>("item");
    QTest::newRow("estacao sem linha") << EMPRESA << "ESTACAO_NOVA" << 0;
    // The station name exists in companies 1 and 2 but not in 3, so the company must be part of
    // the match.
    QTest::newRow("empresa sem a estacao") << 3 << ESTACAO << 0;
    // Item 301 does exist, but under station row 30. Asking ESTACAO01 for it must neither return
    // the other station's scale nor fall back to the station row or to item 101.
    QTest::newRow("item de outra estacao") << EMPRESA << ESTACAO << ITEM_OUTRA;
    QTest::newRow("item inexistente") << EMPRESA << ESTACAO << 999;
    // The same station loads normally with item 0. An item number that does not belong to it turns
    // the result into "no row" instead of the station row alone.
    QTest::newRow("item informado a estacao sem itens") << EMPRESA << SEM_ITENS << ITEM_PADRAO;
}

void TTesteParametrizacaoPeriferico::semLinha()
{
    QFETCH(int, empresa);
    QFETCH(QString, estacao);
    QFETCH(int, item);
    const TParametrizacaoPeriferico r = CarregarParametrizacaoPeriferico(CONEXAO, empresa, estacao, item);
    QCOMPARE(r.Parametrizado, false);
    // These two are stated as numbers because the loop below compares with another initial record
    // and would follow any change in its defaults. The 1 also tells an unmatched search from a
    // matched row with empty columns: for SEM_ITENS both fields are expected to be 0.
    QCOMPARE(r.UtilizaEstabilizacaoBalanca, 1);
    QCOMPARE(r.UtilizaEstabilizacaoBalancao, 1);
    QCOMPARE(r.PortaComunicacao, QString());
    // A freshly built record is the reference, so a failed search must leave all the fields of
    // CAMPOS at their initial values. Comparavel is not needed, as the same reader produces both
    // sides.
    const TParametrizacaoPeriferico inicial;
    for (const auto& [nome, leitor] : CAMPOS)
        QVERIFY2(leitor(r) == leitor(inicial), qPrintable(nome));
}

// Produces one data row for each field, so a failure names the case and the field, and one wrong
// field does not hide the next. The price is a full load for each row.
void TTesteParametrizacaoPeriferico::carregarCampo_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("estacao");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QVariant>("esperado");

    // Turns a list of expected fields into rows labelled like "item padrao: Balanca". The values
    // are streamed in the order of the addColumn calls above, and their types must match those
    // columns. Two lists given under the same case name must not repeat a field, or the labels
    // would clash.
    const auto linhas = [](const char* caso, int empresa, const QString& estacao, int item,
                           const TColunas& campos) {
        for (const auto& [campo, esperado] : campos)
            QTest::addRow("%s: %s", caso, qPrintable(campo))
                << empresa << estacao << item << campo << esperado;
    };

    // The default scale's own values; texts upper-cased or cut to their first character.
    linhas("item padrao", EMPRESA, ESTACAO, 0,
           {{"Parametrizado", true},
            {"ArmazenaBuffer", true},
            {"Balanca", "TOLEDO 9091"},
            {"TipoRotinaBalanca", "T"},
            {"PortaComunicacao", "COM7"},
            {"TempoEspera", 20},
            {"CaracterEstab", "S"},
            {"CaracterOsc", "M"},
            {"MascaraStringPeso", "##0.000"},
            {"UtilizaEstabilizacaoBalanca", 1},
            {"TamanhoBuffer", 12},
            {"TamanhoString", 7},
            {"NumeroDecimais", 2},
            {"CaracterInicio", 1},
            {"CaracterFim", 13},
            {"PosicoesInicioPeso", 4},
            {"PosicoesInicioEstab", 1},
            {"QuantidadeVerificacaoPeso", 3},
            {"VariacaoVerificacaoPeso", 7.0},
            {"BitsSegundos", 4800},
            {"BitsDados", 7},
            {"BitsParada", 2.0},
            {"Paridade", Valor(TParidadePeriferico::ppImpar)},
            {"ControleFluxo", Valor(TControleFluxo::cfSoftware)},
            {"IntervaloPeso", 250},
            {"FormaEnvioPeso", 2},
            {"PosicaoInicioIndicadorPesagem", 8},
            {"TamanhoIndicadorPesagem", 3},
            {"ComandoLeituraPrix", 5},
            {"protocoloBalancaPrix", 1},
            {"protocoloCapturaPeso", 1},
            {"balancaComunicacao", "S"},
            {"balancaIP", ""},
            {"balancaIpPorta", 0},
            {"detectar_porta_serial", 1},
            {"id_parametro_balanca_item", 101.0}});
    // Adds the station-level fields to the same case. Not all of them are plain copies: "com2"
    // becomes "COM2", yet the printer port "lpt1" keeps its case. The 1.5 in
    // equip_clas_bits_parada is expected as 2.0, while the second reader keeps its 1.5. The 2 in
    // equip_clas_confirmacao_auto is expected as false.
    linhas("item padrao", EMPRESA, ESTACAO, 0, CAMPOS_ESTACAO_ESTACAO01);

    // A network scale without values of its own: the station row's and the model's, the whole
    // TCP port, the station's stop bits 1.5 and its weight variation 2.4 as a whole number.
    linhas("item de rede", EMPRESA, ESTACAO, ITEM_REDE,
           {{"Parametrizado", true},
            {"ArmazenaBuffer", false},
            {"Balanca", "MODELO DA ESTAÇÃO"},
            {"TipoRotinaBalanca", "G"},
            {"PortaComunicacao", "COM1"},
            {"TempoEspera", 50},
            {"CaracterEstab", "E"},
            {"CaracterOsc", "Z"},
            {"MascaraStringPeso", "000000"},
            {"UtilizaEstabilizacaoBalanca", 0},
            {"TamanhoBuffer", 0},
            {"TamanhoString", 6},
            {"NumeroDecimais", 3},
            {"CaracterInicio", 2},
            {"CaracterFim", 3},
            {"PosicoesInicioPeso", 5},
            {"PosicoesInicioEstab", 2},
            {"QuantidadeVerificacaoPeso", 4},
            {"VariacaoVerificacaoPeso", 2.0},
            {"BitsSegundos", 9600},
            {"BitsDados", 8},
            {"BitsParada", 1.5},
            {"Paridade", Valor(TParidadePeriferico::ppNenhum)},
            {"ControleFluxo", Valor(TControleFluxo::cfHardware)},
            {"IntervaloPeso", 100},
            {"FormaEnvioPeso", 1},
            {"PosicaoInicioIndicadorPesagem", 9},
            {"TamanhoIndicadorPesagem", 2},
            {"ComandoLeituraPrix", 0},
            {"protocoloBalancaPrix", 0},
            {"protocoloCapturaPeso", 0},
            {"balancaComunicacao", "I"},
            {"balancaIP", "10.0.0.5"},
            {"balancaIpPorta", 40001},
            {"detectar_porta_serial", 0},
            {"id_parametro_balanca_item", 102.0}});
    // The list is the same one used for the default scale, which shows that choosing another item
    // leaves these fields alone.
    linhas("item de rede", EMPRESA, ESTACAO, ITEM_REDE, CAMPOS_ESTACAO_ESTACAO01);

    // The station row alone: no model, no item; empty numbers read as 0.
    linhas("estacao sem itens", EMPRESA, SEM_ITENS, 0,
           {{"Parametrizado", true},
            {"Balanca", "PRIX 3"},
            {"TipoRotinaBalanca", "G"},
            {"PortaComunicacao", "COM9"},
            {"TempoEspera", 30},
            {"CaracterEstab", "A"},
            {"CaracterOsc", ""},
            {"BitsParada", 1.5},
            {"UtilizaEstabilizacaoBalanca", 0},
            {"UtilizaEstabilizacaoBalancao", 0},
            {"TamanhoBuffer", 0},
            {"FormaEnvioPeso", 0},
            {"PosicaoInicioIndicadorPesagem", 0},
            {"TamanhoIndicadorPesagem", 0},
            {"balancaComunicacao", ""},
            {"balancaIpPorta", 0},
            {"id_parametro_balanca_item", 0.0},
            {"id_parametro_balanca", 20.0}});

    // Counterpart of the "item de outra estacao" row in semLinha_data: the same number, 301, loads
    // when asked for by the station that owns it.
    linhas("item da propria estacao", EMPRESA, OUTRA, ITEM_OUTRA,
           {{"Parametrizado", true}, {"PortaComunicacao", "COM8"},
            {"id_parametro_balanca_item", 301.0}, {"id_parametro_balanca", 30.0}});
    // Row 40 has no items, so the port comes straight from the station row. Both "COM12" and id 40
    // would be wrong if company 1's row were taken.
    linhas("mesma estacao em outra empresa", OUTRA_EMPRESA, ESTACAO, 0,
           {{"Parametrizado", true}, {"PortaComunicacao", "COM12"},
            {"id_parametro_balanca", 40.0}});
    linhas("item sem marca de padrao", EMPRESA, SEM_PADRAO, 0,
           {{"PortaComunicacao", "COM11"}, {"id_parametro_balanca_item", 502.0}});
}

void TTesteParametrizacaoPeriferico::carregarCampo()
{
    QFETCH(int, empresa);
    QFETCH(QString, estacao);
    QFETCH(int, item);
    QFETCH(QString, campo);
    QFETCH(QVariant, esperado);
    const TParametrizacaoPeriferico r = CarregarParametrizacaoPeriferico(CONEXAO, empresa, estacao, item);
    // Both sides are normalised because the expected values are written as bool, int or double
    // literals whatever the field's own type. Parametrizado, for instance, is compared as 1.0 with
    // 1.0, and an item id as 101.0 with 101.0.
    QCOMPARE(Comparavel(LerCampo(r, campo)), Comparavel(esperado));
}

void TTesteParametrizacaoPeriferico::itemPadraoIgualAoInformado()
{
    const TParametrizacaoPeriferico padrao = CarregarParametrizacaoPeriferico(CONEXAO, EMPRESA, ESTACAO, 0);
    const TParametrizacaoPeriferico informado =
        CarregarParametrizacaoPeriferico(CONEXAO, EMPRESA, ESTACAO, ITEM_PADRAO);
    // Compares the two loads over the whole of CAMPOS, so the route by the default mark and the
    // route by item number cannot differ in any listed field, including those of the station and
    // the model.
    for (const auto& [nome, leitor] : CAMPOS)
        QVERIFY2(Comparavel(leitor(padrao)) == Comparavel(leitor(informado)), qPrintable(nome));
    // The type is checked separately because Comparavel converts numbers to double and would
    // accept an id held as an integer.
    QCOMPARE(padrao.id_parametro_balanca_item.typeId(), QMetaType::Double);
    QCOMPARE(padrao.id_parametro_balanca.typeId(), QMetaType::Double);
}

// Matching ignores case, accented letters included, but not the accent itself: "ímpar" gives
// ppImpar while "IMPAR" is not recognised. An unrecognised, empty or null text gives ppEspaco and
// not ppNenhum, so "ESPAÇO" and the fall-back share one result.
void TTesteParametrizacaoPeriferico::mapearParidade_data()
{
    const QVariant nenhum = Valor(TParidadePeriferico::ppNenhum);
    const QVariant par = Valor(TParidadePeriferico::ppPar);
    const QVariant impar = Valor(TParidadePeriferico::ppImpar);
    const QVariant marca = Valor(TParidadePeriferico::ppMarca);
    const QVariant espaco = Valor(TParidadePeriferico::ppEspaco);
    AdicionarMapeamentos({{"NENHUM", "NENHUM", nenhum},
                          {"nenhum", "nenhum", nenhum},
                          {"PAR", "PAR", par},
                          {"Par", "Par", par},
                          {"ÍMPAR", "ÍMPAR", impar},
                          {"ímpar", "ímpar", impar},
                          {"MARCA", "MARCA", marca},
                          {"marca", "marca", marca},
                          {"ESPAÇO", "ESPAÇO", espaco},
                          {"IMPAR sem acento", "IMPAR", espaco}},
                         espaco);
}

void TTesteParametrizacaoPeriferico::mapearParidade()
{
    // The first list holds database columns and the second holds record fields, in the same device
    // order: scale, two readers, pH reader and classification equipment. A new device with a
    // parity needs an entry in both.
    ConferirMapeamento(
        {"paridade", "paridade_leitor", "paridade_leitor_2", "paridade_leitor_ph", "equip_clas_paridade"},
        {"Paridade", "ParidadeLeitor", "ParidadeLeitor2", "ParidadeLeitorPH", "EquipClasParidade"});
}

// Here the fall-back is cfNenhum, unlike the parity's. The rows "XON/XOFF" and "RTS/CTS" fix that
// these usual names for software and hardware flow control are not recognised as such; the words
// themselves are needed.
void TTesteParametrizacaoPeriferico::mapearControleFluxo_data()
{
    const QVariant nenhum = Valor(TControleFluxo::cfNenhum);
    const QVariant hardware = Valor(TControleFluxo::cfHardware);
    const QVariant software = Valor(TControleFluxo::cfSoftware);
    AdicionarMapeamentos({{"NENHUM", "NENHUM", nenhum},
                          {"HARDWARE", "HARDWARE", hardware},
                          {"hardware", "hardware", hardware},
                          {"SOFTWARE", "SOFTWARE", software},
                          {"Software", "Software", software},
                          {"XON/XOFF", "XON/XOFF", nenhum},
                          {"RTS/CTS", "RTS/CTS", nenhum}},
                         nenhum);
}

void TTesteParametrizacaoPeriferico::mapearControleFluxo()
{
    ConferirMapeamento({"controle_fluxo", "controle_fluxo_leitor", "controle_fluxo_leitor_2",
                        "controle_fluxo_leitor_ph", "equip_clas_controle_fluxo"},
                       {"ControleFluxo", "ControleFluxoLeitor", "ControleFluxoLeitor2", "ControleFluxoLeitorPH",
                        "EquipClasControleFluxo"});
}

void TTesteParametrizacaoPeriferico::falhaDoBancoPropaga()
{
    // The table is dropped through a separate connection with its own name and its own
    // TBancoTeste, so the plant behind CONEXAO is not touched and this test does not depend on
    // running last.
    const QString conexao = "sem_tabela_de_modelos";
    TBancoTeste banco;
    banco.Abrir(conexao);
    // Declared after the database object, so it is destroyed first, while the connection it uses
    // is still there.
    QSqlQuery q(QSqlDatabase::database(conexao));
    // Checked so that a drop that fails is reported with the database's own message and not as a
    // missing exception further down.
    QVERIFY2(q.exec("DROP TABLE verto_pcp.balanca"), qPrintable(q.lastError().text()));
    // A failed query has to reach the caller as EErroBanco. Returning the initial record would
    // make it look like a station without settings, the case covered by semLinha. No plant is
    // created here, so the missing table alone must cause the error.
    QVERIFY_THROWS_EXCEPTION(EErroBanco, CarregarParametrizacaoPeriferico(conexao, EMPRESA, ESTACAO, 0));
}

// Supplies a main with a QCoreApplication and no graphical part, which is enough for the SQL
// classes. The .moc include after it is needed because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_GUILESS_MAIN(TTesteParametrizacaoPeriferico)
#include "teste_parametrizacao_periferico.moc"
