/*
 * Prints a label by turning a layout's field rows into one SELECT over the layout's data query,
 * running it, and sending the result to the printer. Executar resets the state, runs Compor inside
 * a try and then calls Finalizar whether or not the composition succeeded. Compor builds the
 * statement field by field, and FColunas records each select-list column in the same order, which
 * EscreverLinhas relies on to read values by position. FDireto, raised while the fields are read,
 * decides between a work file and one text sent at once. FResultado carries the outcome to the
 * caller.
 */
#include "layout_campos.h"

#include "conexao.h"
#include "consultas_servidor.h"
#include "dialeto.h"
#include "erro.h"
#include "parametros_etiqueta.h"
#include "query.h"
#include "registro_abate.h"
#include "saida_impressora.h"
#include "texto_numero.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Font sizes passed to FMostrar: the large one for short notices, the small one for composition
// errors and spool messages.
constexpr int FonteAviso = 20;
constexpr int FonteErro = 9;
const QString FalhaImpressao = "04-Falha na impressão";

// The order matters: fields of one record must come out next to each other, because EscreverLinhas
// starts a new line whenever the record's alias changes.
const QString CamposLayout =
    "SELECT r.ordem AS ordem_registro, c.id_layout_exp_campo, c.id_layout_exp_registro, c.ordem,"
    "       c.tipo, c.formato, c.tamanho, c.conteudo, c.nome, c.elimina_espaco_vazio, r.fixo"
    "  FROM verto_ven.layout_exp_campo c"
    "  JOIN verto_ven.layout_exp_registro r ON r.id_layout_exp_registro = c.id_layout_exp_registro"
    " WHERE r.id_layout_exp = :id_layout_exp"
    " ORDER BY r.ordem, c.ordem";

// A column of the data query named in the statement: an identifier, inner double quotes doubled.
QString Identificador(const QString& nome)
{
    return '"' + QString(nome).replace('"', QLatin1String("\"\"")) + '"';
}

// Constant field text enters the statement as a string literal, so inner quotes are doubled to
// keep them from ending it: D'agua becomes 'D''agua'.
QString Literal(const QString& texto)
{
    return '\'' + QString(texto).replace('\'', QLatin1String("''")) + '\'';
}

// EErro carries its text as a QString in Mensagem; other exceptions offer just what(), read here
// as UTF-8.
QString TextoErro(const std::exception& e)
{
    const auto* erro = dynamic_cast<const EErro*>(&e);
    return erro ? erro->Mensagem() : QString::fromUtf8(e.what());
}

// The data query as the composition reads it: the record's fixed query when it has one.
QString ConsultaDados(const TEtiqueta& etiqueta, const TQuery& cabecalho)
{
    const QString fixa = etiqueta.sqlFixaImpressao.trimmed();
    return fixa.isEmpty() ? cabecalho.FieldByName("sql").AsString() : fixa;
}

// Work files are single-byte text (Latin-1), as label printers read them.
void AcrescentarLinha(QByteArray& conteudo, const QString& linha)
{
    // Blanks at both ends are dropped before the line end is added, so a record whose values are
    // all blank still yields an empty line.
    conteudo += linha.trimmed().toLatin1() + "\r\n";
}

QString TextoCampo(const TQuery& campo)
{
    return TextoNumero(campo.FieldByName("id_layout_exp_campo").AsFloat());
}

// The width of a fixed-width field: a whole number no larger than a whole label may be.
int LerTamanhoCampo(const TQuery& campo, double idLayout, int tamanhoMaximo)
{
    // Read as text so that empty, negative or decimal sizes are refused with the text found in the
    // layout. Zero passes; such a field gets no width check.
    const QString texto = campo.FieldByName("tamanho").AsString().trimmed();
    static const QRegularExpression inteiro("^[0-9]+$");
    const QString origem = "O campo " + TextoCampo(campo) + " do Layout Etiqueta (" + TextoIdLayout(idLayout)
                           + ") tem tamanho \"" + texto + "\"";
    if (!inteiro.match(texto).hasMatch())
        throw EErro(origem + ", que não é um número inteiro. Por favor verifique.");
    bool cabe = false;
    const qint64 tamanho = texto.toLongLong(&cabe);
    // The pattern has admitted digits alone, so a failed conversion means the number overflows 64
    // bits, which is reported as too large. After this test the value fits an int, because the
    // limit is one.
    if (!cabe || tamanho > tamanhoMaximo)
        throw EErro(origem + ", maior que o tamanho máximo de uma etiqueta (" + QString::number(tamanhoMaximo)
                    + " bytes). Por favor verifique.");
    return static_cast<int>(tamanho);
}

// The column of the data query named NOME: as written, else in any letter case, else without
// its double quotes (which the SQLite driver drops from column names); -1 when none.
int IndiceColuna(const TQuery& dados, const QString& nome)
{
    const QStringList nomes = dados.NomesCampos();
    const qsizetype exato = nomes.indexOf(nome);
    if (exato >= 0)
        return static_cast<int>(exato);
    const QString semAspas = QString(nome).remove('"');
    // The name as written is tried against the whole column list before the unquoted form, so a
    // column matching with its quotes wins over one matching without them.
    for (const QString& procurado : {nome, semAspas})
        for (int i = 0; i < nomes.size(); ++i)
            if (nomes[i].compare(procurado, Qt::CaseInsensitive) == 0)
                return i;
    return -1;
}

} // namespace

// The record is kept by reference, so it must outlive this object; the connection name is copied.
TLayoutCampos::TLayoutCampos(const QString& conexao, const TEtiqueta& etiqueta, TMostrar mostrar,
                             TCancelar cancelar)
    : FConexao(conexao), FEtiqueta(etiqueta), FMostrar(std::move(mostrar)), FCancelar(std::move(cancelar))
{
}

bool TLayoutCampos::Imprimir(const TQuery& cabecalho, const TParametrosEtiquetaList& parametros)
{
    return Executar(cabecalho, [&] { Compor(cabecalho, parametros); });
}

bool TLayoutCampos::Imprimir(const TQuery& cabecalho, const TMontarParametros& montarParametros)
{
    return Executar(cabecalho, [&] {
        TParametrosEtiquetaList parametros(FConexao);
        montarParametros(parametros);
        Compor(cabecalho, parametros);
    });
}

// State from an earlier print is cleared first, so the object can print again. The try covers the
// composition alone: an exception leaving Finalizar goes to the caller.
bool TLayoutCampos::Executar(const TQuery& cabecalho, const std::function<void()>& compor)
{
    const double id = cabecalho.FieldByName("id_layout_exp").AsFloat();
    FArquivo.clear();
    FColunas.clear();
    FDireto = false;
    FTextoDireto.clear();
    FSemRegistros = false;
    FResultado = true;
    FTamanhoMaximo = TConexao::Configuracao(FConexao).tamanhoMaximoEtiqueta;
    try {
        compor();
    } catch (const std::exception& e) {
        // Cancel reasons start with a number for the stage that failed: 02 for no rows, 03 for a
        // composition error, 04 for a failed print of the work file.
        const QString mensagem = "Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\r" + TextoIdLayout(id)
                                 + " - " + cabecalho.FieldByName("descricao").AsString() + "!\r\r" + TextoErro(e);
        FResultado = false;
        FMostrar(mensagem, FonteErro);
        FCancelar("03-" + mensagem);
    }
    Finalizar(id);
    return FResultado;
}

void TLayoutCampos::Compor(const TQuery& cabecalho, const TParametrosEtiquetaList& parametros)
{
    const double id = cabecalho.FieldByName("id_layout_exp").AsFloat();
    // Reserved before the checks that can throw, and held in FArquivo, so that Finalizar can
    // remove it after an error.
    FArquivo = ReservarArquivoTrabalho(FEtiqueta.numeroCaixa);
    const TCampo ativo = cabecalho.FieldByName("ativo");
    // A null flag counts as active; a stored zero stops the print. The operator then gets this
    // notice and also the composition error raised by the throw.
    if (!ativo.IsNull() && ativo.AsFloat() == 0) {
        FMostrar("O Layout Informado(" + TextoIdLayout(id) + ") encontra-se inativo! Por favor, verifique!", FonteAviso);
        throw EErro("Layout inativo.");
    }
    const QString sqlDados = ConsultaDados(FEtiqueta, cabecalho);
    // Opened for its column names and types, not its rows: MontarExpressaoCampo looks each field's
    // column up here to choose the formatting.
    TQuery& dados = TConexao::ConsultaPreparada(FConexao, sqlDados);
    parametros.VincularParametros(dados);
    dados.Open();

    TQuery& campos = TConexao::ConsultaPreparada(FConexao, CamposLayout);
    campos.ParamByName("id_layout_exp").AsFloat(id);
    campos.Open();
    QString selecao;
    // With record 1 holding the constant ABC and the text column NOME, the list becomes SELECT
    // 'ABC' AS X1, "NOME" AS X1. An empty expression is skipped, so it leaves no stray comma.
    for (campos.First(); !campos.Eof(); campos.Next()) {
        const QString expressao = MontarExpressaoCampo(campos, dados, id);
        if (expressao.trimmed().isEmpty())
            continue;
        selecao += (selecao.isEmpty() ? "SELECT " : ", \r") + expressao;
    }
    const QString comando = selecao.isEmpty() ? "SELECT NULL LINHA FROM (" + sqlDados + ") d"
                                              : selecao + "   FROM (" + sqlDados + ") d";
    // Without printable fields the statement selects one null column, and FColunas needs a
    // matching entry because the rows are read through it.
    if (selecao.isEmpty())
        FColunas = {{"LINHA", false}};
    // The data query is nested inside this statement, so its parameters reappear here and have to
    // be bound a second time.
    TQuery& composta = TConexao::ConsultaPreparada(FConexao, comando);
    parametros.VincularParametros(composta);
    composta.Open();
    // No rows is not raised as an exception: FSemRegistros lets the caller tell it from other
    // failures. The message lists the bound values so the operator can see what was searched for.
    if (composta.IsEmpty()) {
        FSemRegistros = true;
        FResultado = false;
        QString mensagem = "Etiqueta não impressa, faça a pesagem novamente.Layout (" + TextoIdLayout(id) + ") ! Parametros: ";
        const QStringList nomes = composta.Params();
        for (const QString& nome : nomes)
            mensagem += nome + " = " + composta.ParamByName(nome).Valor().toString() + "\r";
        mensagem += "Total parametros: " + QString::number(nomes.size());
        FCancelar("02-" + mensagem);
        FMostrar(mensagem, FonteAviso);
        return;
    }
    EscreverLinhas(composta);
}

// The select-list expression of the current field of CAMPOS; empty for a column of a type the
// layouts do not print.
QString TLayoutCampos::MontarExpressaoCampo(const TQuery& campo, const TQuery& dados, double idLayout)
{
    const auto dialeto = TConexao::Dialeto(FConexao);
    const QString tipo = campo.FieldByName("tipo").AsString();
    const QString conteudo = campo.FieldByName("conteudo").AsString();
    // Null is tested apart from the value, so a record without the flag is not treated as fixed
    // width.
    const bool fixo = campo.FieldByName("fixo").AsFloat() == 1 && !campo.FieldByName("fixo").IsNull();
    const bool aparar = campo.FieldByName("elimina_espaco_vazio").AsFloat() == 1;
    const bool unicode = tipo == "U";
    // The alias doubles as the line key: record order 3 gives X3, or X3UNICODE for Unicode text.
    // Fields of one record therefore share an alias, and values must be read by position.
    const QString alias = "X" + TextoNumero(campo.FieldByName("ordem_registro").AsFloat())
                          + (unicode ? "UNICODE" : "");
    // Types V and U name a data column in conteudo; with another type, conteudo itself is the text
    // to print.
    const bool constante = tipo != "V" && !unicode;
    QString valor;
    bool numero = false;
    if (constante) {
        valor = Literal(conteudo);
    } else {
        const QString coluna = Identificador(conteudo);
        const QString formato = campo.FieldByName("formato").AsString();
        const int indice = IndiceColuna(dados, conteudo);
        if (indice < 0)
            throw EErro("Campo \"" + conteudo + "\" não encontrado na consulta do layout.");
        // Returning empty for other column types happens before FColunas is touched, so the list
        // stays in step with the select list.
        switch (dados.TipoColuna(indice)) {
        case TTipoDado::Inteiro:
        case TTipoDado::Real:
            valor = dialeto->SQLNumeroFormatado(coluna, formato);
            numero = true;
            break;
        case TTipoDado::DataHora: valor = dialeto->SQLDataFormatada(coluna, formato); break;
        case TTipoDado::Texto: valor = coluna; break;
        default: return {};
        }
        // One Unicode column switches the whole layout to the direct send; later fields cannot
        // switch it back.
        FDireto = FDireto || unicode;
    }
    QString expressao;
    int tamanho = 0;
    // Trimming wins over fixed width when both are set. A number is trimmed before padding, so
    // blanks around it do not use up the field's width.
    if (fixo && !aparar) {
        tamanho = LerTamanhoCampo(campo, idLayout, FTamanhoMaximo);
        expressao = " " + dialeto->SQLRpad(numero ? dialeto->SQLTrim(valor) : valor, tamanho);
    } else if (aparar) {
        expressao = " " + dialeto->SQLTrim(valor);
    } else {
        expressao = (constante ? "" : " ") + valor;
    }
    // Must be appended in select-list order: the printed column first, then its check column.
    FColunas.append({alias, unicode});
    expressao += " AS " + alias;
    if (numero && tamanho > 0) {
        // The whole number beside its padded column, so that a number wider than its field is
        // refused instead of printed cut.
        const QString conferencia = "CONFERE" + QString::number(FColunas.size());
        FColunas.append({conferencia, false, tamanho, TextoCampo(campo) + " do Layout Etiqueta ("
                                                          + TextoIdLayout(idLayout) + ")"});
        expressao += ", \r " + dialeto->SQLTrim(valor) + " AS " + conferencia;
    }
    return expressao;
}

// The rows of the composed query as printer text: in a work file, one line per key, or, for a
// layout with Unicode text, all values in one text sent at once. Nothing is written or kept for
// sending when a number does not fit its field or the label grows past its largest size.
void TLayoutCampos::EscreverLinhas(TQuery& composta)
{
    if (FDireto) {
        QString texto;
        for (composta.First(); !composta.Eof(); composta.Next())
            for (int c = 0; c < FColunas.size(); ++c) {
                const QString valor = composta.Fields(c).AsString();
                // Check columns add nothing to the text. Unicode values arrive as hexadecimal and
                // are decoded; rows and records are joined without line breaks.
                if (!Conferir(FColunas[c], valor))
                    texto += FColunas[c].unicode ? HexParaTexto(valor) : valor;
            }
        ConferirTamanho(texto.toUtf8().size());
        FTextoDireto = texto;
        return;
    }
    QByteArray conteudo;
    for (composta.First(); !composta.Eof(); composta.Next()) {
        QString linha;
        // Starting from the first column's key avoids an empty line at the top of each row.
        // Columns X1, X1, CONFERE2, X2 with values A, 5, 5, C give the lines A5 and C: the check
        // column is skipped before keys are compared, so it does not split the line.
        QString chave = FColunas.value(0).chave;
        for (int c = 0; c < FColunas.size(); ++c) {
            const QString valor = composta.Fields(c).AsString();
            if (Conferir(FColunas[c], valor))
                continue;
            if (FColunas[c].chave != chave) {
                AcrescentarLinha(conteudo, linha);
                linha.clear();
            }
            linha += valor;
            chave = FColunas[c].chave;
        }
        AcrescentarLinha(conteudo, linha);
    }
    // Checked before the file is opened, with the line ends counted in.
    ConferirTamanho(conteudo.size());
    QFile arquivo(FArquivo);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EErro("Problemas ao criar o arquivo de impressão \"" + FArquivo + "\"!");
    if (arquivo.write(conteudo) != conteudo.size())
        throw EErro("Problemas ao gravar o arquivo de impressão \"" + FArquivo + "\"!");
}

bool TLayoutCampos::Conferir(const TColuna& coluna, const QString& valor) const
{
    // Width zero marks a printed column. For a check column of width 5, the value 123456 has six
    // characters and raises the error; signs and separators count as characters too.
    if (coluna.largura == 0)
        return false;
    if (valor.size() > coluna.largura)
        throw EErro("O número " + valor + " não cabe no tamanho " + QString::number(coluna.largura) + " do campo "
                    + coluna.campo + ". Por favor verifique.");
    return true;
}

void TLayoutCampos::ConferirTamanho(qsizetype bytes) const
{
    if (bytes > FTamanhoMaximo)
        throw EErro("A etiqueta tem " + QString::number(bytes) + " bytes, mais que o tamanho máximo de uma etiqueta ("
                    + QString::number(FTamanhoMaximo) + " bytes). Por favor verifique.");
}

// Always, after the composition: the layout's use, the slaughter record, the print of the work
// file or the direct send, and the work file removed.
void TLayoutCampos::Finalizar(double idLayout)
{
    if (idLayout != 0)
        SetaDataUtilizacaoLayout(FConexao, idLayout);
    if (FEtiqueta.setaImpressaoClassificacaoFinalRastreabilidade && !FEtiqueta.cracha.trimmed().isEmpty())
        AtualizarRegistroAbate(FConexao, FEtiqueta);
    if (FDireto) {
        // A label whose composition failed is not sent in part.
        try {
            if (FResultado)
                EnviarTextoImpressora(FTextoDireto, FEtiqueta.portaImpressora);
        } catch (const EErro& e) {
            FMostrar(e.Mensagem(), FonteAviso);
            FResultado = false;
        }
    } else {
        QStringList mensagens;
        // The two calls report failure differently: the spool call by a nonzero number, the port
        // call by true. Messages are shown even when the print did not fail.
        const bool falhou = FEtiqueta.usaSpoolImpressora
                                ? EnviarParaFilaImpressao(FArquivo, {}, mensagens) != 0
                                : ImprimirArquivo(FArquivo, FEtiqueta.portaImpressora, mensagens);
        for (const QString& mensagem : mensagens)
            FMostrar(mensagem, FEtiqueta.usaSpoolImpressora ? FonteErro : FonteAviso);
        if (falhou) {
            FResultado = false;
            FCancelar(FalhaImpressao);
        }
    }
    // The name is empty when the composition ended before reserving one, as when filling the
    // parameters throws. A direct send leaves the reserved file unused, and it is removed here
    // too.
    if (!FArquivo.isEmpty())
        QFile::remove(FArquivo);
}
