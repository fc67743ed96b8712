/*
 * Lays text out as fixed-width pages and writes the PDF file by hand. DocumentoTextoPdf cuts the
 * text into printed lines, groups them into pages and gives each page a content stream and a page
 * object. TEscritorPdf hands out object numbers and notes where each object starts, because the
 * cross-reference table at the end lists those byte offsets. Numbers are reserved before the
 * bodies are written, so an object can refer to one that comes later.
 */
#include "documento_pdf.h"

#include <QList>
#include <algorithm>
#include <QStringList>

namespace {

constexpr int LarguraPagina = 595;
constexpr int AlturaPagina = 842;
constexpr int Margem = 36;
constexpr int TamanhoFonte = 10;
constexpr int Entrelinha = 12;
// Courier's characters are 0.6 of the font size wide.
constexpr int CaracteresPorLinha = (LarguraPagina - 2 * Margem) * 10 / (6 * TamanhoFonte);
// Integer division drops the part line: (842 - 72) / 12 gives 64 lines.
constexpr int LinhasPorPagina = (AlturaPagina - 2 * Margem) / Entrelinha;

// The text's lines as printed: each cut into pieces a page wide.
QStringList LinhasImpressas(const QString& texto)
{
    QStringList linhas;
    for (const QString& linha : QString(texto).remove('\r').split('\n')) {
        // The cutting loop adds nothing for an empty line, so it is added here to keep the blank
        // line; a line of 200 characters gives pieces of 87, 87 and 26.
        if (linha.isEmpty())
            linhas.append(QString());
        for (int i = 0; i < linha.size(); i += CaracteresPorLinha)
            linhas.append(linha.mid(i, CaracteresPorLinha));
    }
    return linhas;
}

// A line as a PDF string in the font's Latin-1 encoding.
QByteArray StringPdf(const QString& linha)
{
    QByteArray saida = "(";
    for (const QChar c : linha) {
        const char16_t codigo = c.unicode();
        const char byte = codigo < 32 || codigo > 255 ? '?' : static_cast<char>(codigo);
        // These three delimit or escape inside a PDF string, so they take a backslash before them.
        if (byte == '(' || byte == ')' || byte == '\\')
            saida += '\\';
        saida += byte;
    }
    return saida + ")";
}

QByteArray ConteudoPagina(const QStringList& linhas)
{
    QByteArray conteudo = "BT /F1 " + QByteArray::number(TamanhoFonte) + " Tf " + QByteArray::number(Entrelinha)
                          + " TL " + QByteArray::number(Margem) + " "
                          + QByteArray::number(AlturaPagina - Margem - TamanhoFonte) + " Td\n";
    for (const QString& linha : linhas)
        conteudo += StringPdf(linha) + " Tj T*\n";
    return conteudo + "ET\n";
}

// The document's objects, numbered from 1 in the order written, and the byte offset of each.
class TEscritorPdf {
public:
    int Reservar() { return ++FUltimo; }

    void Escrever(int numero, const QByteArray& corpo)
    {
        // The offset is taken before the object is appended; the first one written starts at 9,
        // after the header line.
        FPosicoes.append({numero, static_cast<int>(FDocumento.size())});
        FDocumento += QByteArray::number(numero) + " 0 obj\n" + corpo + "\nendobj\n";
    }

    QByteArray Terminar(int raiz)
    {
        // Objects are written out of order (the catalogue, number 1, comes last), while table rows
        // take their number from their position. A reserved number that was never written would
        // shift the rows after it.
        std::sort(FPosicoes.begin(), FPosicoes.end());
        const qsizetype inicioTabela = FDocumento.size();
        FDocumento += "xref\n0 " + QByteArray::number(FUltimo + 1) + "\n0000000000 65535 f \n";
        for (const auto& [numero, posicao] : FPosicoes)
            FDocumento += QByteArray::number(posicao).rightJustified(10, '0') + " 00000 n \n";
        FDocumento += "trailer\n<< /Size " + QByteArray::number(FUltimo + 1) + " /Root "
                      + QByteArray::number(raiz) + " 0 R >>\nstartxref\n" + QByteArray::number(inicioTabela)
                      + "\n%%EOF\n";
        return FDocumento;
    }

private:
    QByteArray FDocumento = "%PDF-1.4\n";
    QList<std::pair<int, int>> FPosicoes;
    int FUltimo = 0;
};

QByteArray Referencia(int numero)
{
    return QByteArray::number(numero) + " 0 R";
}

} // namespace

QByteArray DocumentoTextoPdf(const QString& texto)
{
    const QStringList linhas = LinhasImpressas(texto);
    TEscritorPdf pdf;
    const int catalogo = pdf.Reservar();
    const int paginas = pdf.Reservar();
    const int fonte = pdf.Reservar();
    pdf.Escrever(fonte, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    QByteArray filhos;
    int quantidade = 0;
    for (int inicio = 0; inicio == 0 || inicio < linhas.size(); inicio += LinhasPorPagina) {
        const QByteArray conteudo = ConteudoPagina(linhas.mid(inicio, LinhasPorPagina));
        const int fluxo = pdf.Reservar();
        pdf.Escrever(fluxo, "<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" + conteudo
                                + "endstream");
        const int pagina = pdf.Reservar();
        pdf.Escrever(pagina, "<< /Type /Page /Parent " + Referencia(paginas) + " /MediaBox [0 0 "
                                 + QByteArray::number(LarguraPagina) + " " + QByteArray::number(AlturaPagina)
                                 + "] /Resources << /Font << /F1 " + Referencia(fonte) + " >> >> /Contents "
                                 + Referencia(fluxo) + " >>");
        filhos += Referencia(pagina) + " ";
        ++quantidade;
    }
    pdf.Escrever(paginas, "<< /Type /Pages /Kids [" + filhos.trimmed() + "] /Count "
                              + QByteArray::number(quantidade) + " >>");
    pdf.Escrever(catalogo, "<< /Type /Catalog /Pages " + Referencia(paginas) + " >>");
    return pdf.Terminar(catalogo);
}
