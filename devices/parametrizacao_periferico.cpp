// Loading of a workstation's scale and device settings: one statement joins the station row, the
// scale's item row and the scale model, each fall-back worked out on the server, and the row is
// read into the record with the text rules and the parity and flow-control words.
#include "parametrizacao_periferico.h"

#include "query.h"

namespace {

// :nome_estacao, :codigo_empresa (and :item_balanca when ITEMINFORMADO) -> the settings of the
// scale, one column per field of the record. Item-level columns fall back to the station row,
// the model's name to the station's BALANCA, the routine to "G", TAMANHO_BUFFER to 0 and the
// weighing-sequence columns to the model. Without ITEMINFORMADO the workstation's default item
// is taken, or the station row alone when it has no items. One text serves PostgreSQL and SQLite.
QString ComandoParametrizacao(bool itemInformado)
{
    // COALESCE passes over NULL only: an item value of 0 still wins over the station. With
    // pbi.sleep = 0 and p.sleep = 200 the result is 0; with pbi.sleep NULL it is 200. Columns
    // taken straight from p, such as the readers' settings, have no item-level value, and those
    // taken straight from pbi, such as ip and comunicacao, are NULL when no item was joined. Each
    // alias must match the name the loader passes to FieldByName.
    const QString comando =
        "SELECT p.id_parametro_balanca,"
        "       pbi.id_parametro_balanca_item,"
        "       COALESCE(pbi.armazena_buffer, p.armazena_buffer) AS armazena_buffer,"
        "       COALESCE(b.nome_modelo_balanca, p.balanca) AS nome_modelo_balanca,"
        "       COALESCE(b.rotina, 'G') AS rotina,"
        "       COALESCE(pbi.porta, p.porta) AS porta,"
        "       COALESCE(pbi.sleep, p.sleep) AS sleep,"
        "       COALESCE(pbi.caracter_estab, p.caracter_estab) AS caracter_estab,"
        "       COALESCE(pbi.caracter_zerada, p.caracter_zerada) AS caracter_zerada,"
        "       COALESCE(pbi.mascara_string_peso, p.mascara_string_peso) AS mascara_string_peso,"
        "       COALESCE(pbi.utiliza_estabilizacao_balanca, p.utiliza_estabilizacao_balanca)"
        "           AS utiliza_estabilizacao_balanca,"
        "       p.utiliza_estabilizacao_balancao,"
        "       COALESCE(pbi.tamanho_buffer, 0) AS tamanho_buffer,"
        "       COALESCE(pbi.tamanho_string, p.tamanho_string) AS tamanho_string,"
        "       COALESCE(pbi.numero_decimais, p.numero_decimais) AS numero_decimais,"
        "       COALESCE(pbi.inicio_string, p.inicio_string) AS inicio_string,"
        "       COALESCE(pbi.fim_string, p.fim_string) AS fim_string,"
        "       COALESCE(pbi.posicoes_peso, p.posicoes_peso) AS posicoes_peso,"
        "       COALESCE(pbi.posicoes_estab, p.posicoes_estab) AS posicoes_estab,"
        "       COALESCE(pbi.quantidade_verificacao_peso, p.quantidade_verificacao_peso)"
        "           AS quantidade_verificacao_peso,"
        "       COALESCE(pbi.variacao_verificacao_peso, p.variacao_verificacao_peso)"
        "           AS variacao_verificacao_peso,"
        "       COALESCE(pbi.bits_segundos, p.bits_segundos) AS bits_segundos,"
        "       COALESCE(pbi.bits_dados, p.bits_dados) AS bits_dados,"
        "       COALESCE(pbi.bits_parada, p.bits_parada) AS bits_parada,"
        "       COALESCE(pbi.paridade, p.paridade) AS paridade,"
        "       COALESCE(pbi.controle_fluxo, p.controle_fluxo) AS controle_fluxo,"
        "       COALESCE(pbi.intervalo_peso, p.intervalo_peso) AS intervalo_peso,"
        "       p.porta_leitor, p.tipo_leitor, p.string_inicio_leitor, p.string_fim_leitor,"
        "       p.bits_segundos_leitor, p.bits_dados_leitor, p.bits_parada_leitor,"
        "       p.paridade_leitor, p.controle_fluxo_leitor, p.enviar_feedback_leitor_serial,"
        "       COALESCE(pbi.forma_envio_peso, b.forma_envio_peso) AS forma_envio_peso,"
        "       COALESCE(pbi.posicao_inicio_seq_pesagem, b.posicao_inicio_seq_pesagem)"
        "           AS posicao_inicio_seq_pesagem,"
        "       COALESCE(pbi.tamanho_seq_pesagem, b.tamanho_seq_pesagem) AS tamanho_seq_pesagem,"
        "       p.ativa_leitor_2, p.porta_leitor_2, p.tipo_leitor_2, p.string_inicio_leitor_2,"
        "       p.string_fim_leitor_2, p.bits_segundos_leitor_2, p.bits_dados_leitor_2,"
        "       p.bits_parada_leitor_2, p.paridade_leitor_2, p.controle_fluxo_leitor_2,"
        "       p.env_feedback_leitor_serial_2,"
        "       p.porta_leitor_ph, p.tipo_leitor_ph, p.bits_segundos_leitor_ph,"
        "       p.bits_dados_leitor_ph, p.bits_parada_leitor_ph, p.paridade_leitor_ph,"
        "       p.controle_fluxo_leitor_ph, p.utiliza_leitor_ph, p.string_inicio_leitor_ph,"
        "       p.string_fim_leitor_ph, p.tamanho_medicao_ph, p.posicao_inicio_medicao_ph,"
        "       p.numero_decimais_medicao_ph,"
        "       p.usa_spool_impressao_etiqueta, p.terminal_sem_porta_serial, p.utiliza_rfid,"
        "       p.equip_clas_confirmacao_auto, p.equip_clas_carc_ini_str, p.equip_clas_carc_fim_str,"
        "       p.equip_clas_porta, p.equip_clas_bits_segundos, p.equip_clas_bits_dados,"
        "       p.equip_clas_bits_parada, p.equip_clas_paridade, p.equip_clas_controle_fluxo,"
        "       p.equip_clas_inicio_toucinho, p.equip_clas_tamanho_toucinho,"
        "       p.equip_clas_inicio_lombo, p.equip_clas_tamanho_lombo,"
        "       p.equip_clas_inicio_pcm, p.equip_clas_tamanho_pcm,"
        "       pbi.comando_leitura_balanca, pbi.protocolo_captura_peso,"
        "       p.trocar_prod_balanca_zerada, p.porta_impressora_1, p.porta_impressora_2,"
        "       pbi.comunicacao, pbi.ip, pbi.ip_porta, p.terminal_dif, pbi.detectar_porta_serial"
        "  FROM verto_pcp.parametro_balanca p"
        "  LEFT JOIN verto_pcp.parametro_balanca_item pbi"
        "         ON pbi.id_parametro_balanca = p.id_parametro_balanca"
        "  LEFT JOIN verto_pcp.balanca b ON b.id_balanca = pbi.id_balanca"
        " WHERE p.estacao = :nome_estacao"
        "   AND p.codigo_empresa = :codigo_empresa";
    // Testing pbi in the WHERE undoes the outer join: the row survives only when the item exists
    // and belongs to this station, so an id from another station gives an empty result, not the
    // station row alone.
    if (itemInformado)
        return comando + " AND pbi.id_parametro_balanca_item = :item_balanca";
    // A station without items keeps one row whose pbi columns are all NULL, and the second test
    // lets it through. With two items marked 1 and 0 only the first passes; when the items are all
    // marked 0 nothing passes and the result is empty.
    return comando + " AND (pbi.padrao = 1 OR pbi.padrao IS NULL)";
}

// The parity named by TEXTO in any letter case; any other word, and no word, is space parity.
TParidadePeriferico Paridade(const QString& texto)
{
    // Upper-casing covers accented letters as well, so "ímpar" matches "ÍMPAR", while "impar"
    // without the accent matches nothing and ends as space parity. Blanks are not trimmed, so "PAR
    // " does not match either.
    const QString palavra = texto.toUpper();
    if (palavra == QStringLiteral("NENHUM"))
        return TParidadePeriferico::ppNenhum;
    if (palavra == QStringLiteral("PAR"))
        return TParidadePeriferico::ppPar;
    if (palavra == QStringLiteral("ÍMPAR"))
        return TParidadePeriferico::ppImpar;
    if (palavra == QStringLiteral("MARCA"))
        return TParidadePeriferico::ppMarca;
    return TParidadePeriferico::ppEspaco;
}

// The flow control named by TEXTO in any letter case; any other word, and no word, is none.
TControleFluxo ControleFluxo(const QString& texto)
{
    const QString palavra = texto.toUpper();
    if (palavra == QStringLiteral("HARDWARE"))
        return TControleFluxo::cfHardware;
    if (palavra == QStringLiteral("SOFTWARE"))
        return TControleFluxo::cfSoftware;
    return TControleFluxo::cfNenhum;
}

} // namespace

// ItemBalanca 0 stands for "no item chosen" and asks for the default item; any other value,
// negative ones included, is looked up as an id. The record is filled from the row the query
// stands on after Open, without moving on to another. AbrirPortaBalanca and AbrirPortaLeitor use
// such a record to set up their ports.
TParametrizacaoPeriferico CarregarParametrizacaoPeriferico(const QString& conexao, qint32 CodigoEmpresa,
                                                           const QString& NomeEstacao, qint32 ItemBalanca)
{
    TParametrizacaoPeriferico r;
    // This condition and the one around the item_balanca parameter must stay the same, because
    // that marker is in the statement only when an item was asked for: binding it without the
    // marker, or leaving the marker unbound, would break the query.
    TQuery q(conexao, ComandoParametrizacao(ItemBalanca != 0));
    q.ParamByName("nome_estacao").AsString(NomeEstacao);
    q.ParamByName("codigo_empresa").AsInteger(CodigoEmpresa);
    if (ItemBalanca != 0)
        q.ParamByName("item_balanca").AsInteger(ItemBalanca);
    q.Open();
    // No row means that the station, company and item together matched nothing. The record goes
    // back as constructed, before Parametrizado is set, and the port-opening functions test that
    // flag to choose between these settings and the ones saved in the port file.
    if (q.IsEmpty())
        return r;

    // These helpers hold q by reference and read its current row when called, so they are usable
    // only while q is open in this function. The column name must be one the SELECT produces,
    // alias included.
    const auto texto = [&q](const char* coluna) { return q.FieldByName(coluna).AsString(); };
    const auto maiusculas = [&q](const char* coluna) { return q.FieldByName(coluna).AsString().toUpper(); };
    const auto inteiro = [&q](const char* coluna) { return qint32(q.FieldByName(coluna).AsInteger()); };
    const auto curto = [&q](const char* coluna) { return qint16(q.FieldByName(coluna).AsInteger()); };
    const auto decimal = [&q](const char* coluna) { return q.FieldByName(coluna).AsFloat(); };
    // Only 1 counts as on; 0, 2 and -1 are all off.
    const auto ligado = [&q](const char* coluna) { return q.FieldByName(coluna).AsInteger() == 1; };
    const auto paridade = [&q](const char* coluna) { return Paridade(q.FieldByName(coluna).AsString()); };
    const auto fluxo = [&q](const char* coluna) { return ControleFluxo(q.FieldByName(coluna).AsString()); };

    r.Parametrizado = true;
    r.ArmazenaBuffer = ligado("armazena_buffer");
    r.Balanca = maiusculas("nome_modelo_balanca");
    r.TipoRotinaBalanca = maiusculas("rotina");
    // Device names are case-sensitive on Linux, so "ttyUSB0" stored here as "TTYUSB0" no longer
    // names the file. DispositivoDaPorta makes up for it by comparing "/dev/TTYUSB0" with the
    // machine's ports without regard to case.
    r.PortaComunicacao = maiusculas("porta");
    r.TempoEspera = inteiro("sleep");
    // One character at most: "ABC" gives "A", and an empty column stays empty, so the field may
    // hold no character.
    r.CaracterEstab = texto("caracter_estab").left(1);
    r.CaracterOsc = texto("caracter_zerada").left(1);
    r.MascaraStringPeso = texto("mascara_string_peso");
    r.UtilizaEstabilizacaoBalanca = inteiro("utiliza_estabilizacao_balanca");
    r.UtilizaEstabilizacaoBalancao = inteiro("utiliza_estabilizacao_balancao");
    r.TamanhoBuffer = inteiro("tamanho_buffer");
    r.TamanhoString = inteiro("tamanho_string");
    r.NumeroDecimais = inteiro("numero_decimais");
    // For the scale the start and end characters are numbers, unlike the reader's start and end
    // strings below, which are text handed to the packet divider.
    r.CaracterInicio = inteiro("inicio_string");
    r.CaracterFim = inteiro("fim_string");
    r.PosicoesInicioPeso = inteiro("posicoes_peso");
    r.PosicoesInicioEstab = inteiro("posicoes_estab");
    r.QuantidadeVerificacaoPeso = inteiro("quantidade_verificacao_peso");
    r.VariacaoVerificacaoPeso = inteiro("variacao_verificacao_peso");
    r.BitsSegundos = inteiro("bits_segundos");
    r.BitsDados = inteiro("bits_dados");
    // Read as a decimal because 1.5 is a valid setting: AplicarParametros tells 1, 1.5 and
    // everything else apart, and an integer read would lose the half.
    r.BitsParada = decimal("bits_parada");
    r.Paridade = paridade("paridade");
    r.ControleFluxo = fluxo("controle_fluxo");
    r.IntervaloPeso = inteiro("intervalo_peso");

    r.PortaComunicacaoLeitor = maiusculas("porta_leitor");
    r.TipoLeitor = texto("tipo_leitor");
    r.StringInicioLeitor = texto("string_inicio_leitor");
    r.StringFimLeitor = texto("string_fim_leitor");
    r.BitsSegundosLeitor = inteiro("bits_segundos_leitor");
    r.BitsDadosLeitor = inteiro("bits_dados_leitor");
    r.BitsParadaLeitor = decimal("bits_parada_leitor");
    r.ParidadeLeitor = paridade("paridade_leitor");
    r.ControleFluxoLeitor = fluxo("controle_fluxo_leitor");
    r.EnviarFeedBackLeitorSerial = inteiro("enviar_feedback_leitor_serial");

    // These three fall back to the scale model, not to the station: an item that leaves
    // tamanho_seq_pesagem NULL takes the value of the model it points to through id_balanca.
    r.FormaEnvioPeso = inteiro("forma_envio_peso");
    r.PosicaoInicioIndicadorPesagem = inteiro("posicao_inicio_seq_pesagem");
    r.TamanhoIndicadorPesagem = inteiro("tamanho_seq_pesagem");

    r.AtivaLeitor2 = inteiro("ativa_leitor_2");
    r.PortaComunicacaoLeitor2 = maiusculas("porta_leitor_2");
    r.TipoLeitor2 = texto("tipo_leitor_2");
    r.StringInicioLeitor2 = texto("string_inicio_leitor_2");
    r.StringFimLeitor2 = texto("string_fim_leitor_2");
    r.BitsSegundosLeitor2 = inteiro("bits_segundos_leitor_2");
    r.BitsDadosLeitor2 = inteiro("bits_dados_leitor_2");
    r.BitsParadaLeitor2 = decimal("bits_parada_leitor_2");
    r.ParidadeLeitor2 = paridade("paridade_leitor_2");
    r.ControleFluxoLeitor2 = fluxo("controle_fluxo_leitor_2");
    r.EnviarFeedBackLeitorSerial2 = inteiro("env_feedback_leitor_serial_2");

    r.PortaComunicacaoLeitorPH = maiusculas("porta_leitor_ph");
    r.TipoLeitorPH = texto("tipo_leitor_ph");
    r.BitsSegundosLeitorPH = inteiro("bits_segundos_leitor_ph");
    r.BitsDadosLeitorPH = inteiro("bits_dados_leitor_ph");
    r.BitsParadaLeitorPH = decimal("bits_parada_leitor_ph");
    r.ParidadeLeitorPH = paridade("paridade_leitor_ph");
    r.ControleFluxoLeitorPH = fluxo("controle_fluxo_leitor_ph");
    r.TerminalPossuiLeitorPH = inteiro("utiliza_leitor_ph");
    r.StringInicioLeitorPH = texto("string_inicio_leitor_ph");
    r.StringFimLeitorPH = texto("string_fim_leitor_ph");
    r.TamanhoMedicaoPH = inteiro("tamanho_medicao_ph");
    r.PosicaoInicioMedicaoPH = inteiro("posicao_inicio_medicao_ph");
    r.NumeroDecimaisMedicaoPH = inteiro("numero_decimais_medicao_ph");

    r.UsaSpoolImpressaoEtiqueta = ligado("usa_spool_impressao_etiqueta");
    r.TerminalSemPortaSerial = inteiro("terminal_sem_porta_serial");
    r.utilizaRFID = inteiro("utiliza_rfid");

    r.EquipClasConfirmacaoAuto = ligado("equip_clas_confirmacao_auto");
    r.EquipClasCarcIniStr = texto("equip_clas_carc_ini_str");
    r.EquipClasCarcFimStr = texto("equip_clas_carc_fim_str");
    r.EquipClasPortaComunicacao = maiusculas("equip_clas_porta");
    r.EquipClasBitsSegundos = inteiro("equip_clas_bits_segundos");
    r.EquipClasBitsDados = inteiro("equip_clas_bits_dados");
    r.EquipClasBitsParada = inteiro("equip_clas_bits_parada");
    r.EquipClasParidade = paridade("equip_clas_paridade");
    r.EquipClasControleFluxo = fluxo("equip_clas_controle_fluxo");
    r.PosicaoInicialToucinho = curto("equip_clas_inicio_toucinho");
    r.TamanhoToucinho = curto("equip_clas_tamanho_toucinho");
    r.PosicaoInicialLombo = curto("equip_clas_inicio_lombo");
    r.TamanhoLombo = curto("equip_clas_tamanho_lombo");
    r.PosicaoCarneMagra = curto("equip_clas_inicio_pcm");
    r.TamanhoCarneMagra = curto("equip_clas_tamanho_pcm");

    r.ComandoLeituraPrix = curto("comando_leitura_balanca");
    // The same column feeds protocoloBalancaPrix here and protocoloCapturaPeso two lines below, so
    // both hold one number; a change to the column or its conversion has to be made in both
    // places.
    r.protocoloBalancaPrix = curto("protocolo_captura_peso");
    r.trocarProdBalancaZerada = curto("trocar_prod_balanca_zerada");
    r.protocoloCapturaPeso = curto("protocolo_captura_peso");
    // Printer ports keep the letter case of the database, unlike the serial port names, which go
    // through maiusculas.
    r.portaImpressora1 = texto("porta_impressora_1");
    r.portaImpressora2 = texto("porta_impressora_2");
    r.balancaComunicacao = texto("comunicacao");
    r.balancaIP = texto("ip");
    // Held in 32 bits although a TCP port needs 16: AbrirPortaBalanca can then refuse a value such
    // as 70000, which cut to 16 bits would pass as 4464.
    r.balancaIpPorta = inteiro("ip_porta");
    r.terminalDIF = curto("terminal_dif");
    // DetectarPortaBalanca searches for the scale only when this is exactly 1. The column has no
    // station-level fall-back.
    r.detectar_porta_serial = curto("detectar_porta_serial");
    // Identifies the item row behind these settings; AtualizarPortaServidor sends it back when a
    // search finds the scale on another port. The column is NULL when the station row was used
    // alone.
    r.id_parametro_balanca_item = decimal("id_parametro_balanca_item");
    r.id_parametro_balanca = decimal("id_parametro_balanca");
    return r;
}
