<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>vantrel::PrintObject</name>
    <message>
        <location filename="../src/pages/commands.cpp" line="+40"/>
        <source>Error in TKpGrphic: </source>
        <translation>Error en TKpGrphic: </translation>
    </message>
    <message>
        <location filename="../src/print/columns.cpp" line="+25"/>
        <source>Column value must be between 1 and %1.</source>
        <translation>El número de columna debe estar entre 1 y %1.</translation>
    </message>
    <message>
        <location line="+151"/>
        <source>TKpPrintObject Error: array sizes different.</source>
        <translation>Error de TKpPrintObject: las listas tienen tamaños distintos.</translation>
    </message>
    <message>
        <location filename="../src/print/player.cpp" line="+41"/>
        <source>Error in Line Drawing command.</source>
        <translation>Error en la orden de trazar una línea.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Next Line command.</source>
        <translation>Error en la orden de pasar a la línea siguiente.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Graphics Drawing routine.</source>
        <translation>Error al dibujar un gráfico.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error writing page number information.</source>
        <translation>Error al escribir el número de página.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Error in Setting Detail Top/Bottom settings.</source>
        <translation>Error al fijar el principio y el final del área de detalle.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Changing Font information</source>
        <translation>Error al cambiar la fuente</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Setting Footer Dimensions.</source>
        <translation>Error al fijar las dimensiones del pie.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Setting Footer Information.</source>
        <translation>Error al fijar el texto del pie.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Setting Header Dimensions.</source>
        <translation>Error al fijar las dimensiones del encabezado.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Setting Header Information.</source>
        <translation>Error al fijar el texto del encabezado.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Setting Line Width.</source>
        <translation>Error al fijar el grosor de línea.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Setting Margins.</source>
        <translation>Error al fijar los márgenes.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Setting Page Orientation.</source>
        <translation>Error al fijar la orientación de la página.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error Setting Page Number Information.</source>
        <translation>Error al fijar el número de página.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error Setting Tab.</source>
        <translation>Error al fijar la tabulación.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error Setting Top of Page.</source>
        <translation>Error al ir al principio de la página.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error Setting Vertical Position.</source>
        <translation>Error al fijar la posición vertical.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error Writing Line of Text.</source>
        <translation>Error al escribir una línea de texto.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error Creating Column Setting.</source>
        <translation>Error al crear una columna.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Font Color change.</source>
        <translation>Error al cambiar el color de la fuente.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Brush Color change.</source>
        <translation>Error al cambiar el color del relleno.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Pen Color change.</source>
        <translation>Error al cambiar el color del trazo.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in MoveTo command.</source>
        <translation>Error en la orden MoveTo.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in LineTo command.</source>
        <translation>Error en la orden LineTo.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Ellipse command.</source>
        <translation>Error en la orden Ellipse.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error Setting Brush Style.</source>
        <translation>Error al fijar el estilo del relleno.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in FloodFill command.</source>
        <translation>Error en la orden FloodFill.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in FillRect command.</source>
        <translation>Error en la orden FillRect.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in FrameRect command.</source>
        <translation>Error en la orden FrameRect.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Arc command.</source>
        <translation>Error en la orden Arc.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Pie command.</source>
        <translation>Error en la orden Pie.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in PolyLine command.</source>
        <translation>Error en la orden PolyLine.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error in Polygon command.</source>
        <translation>Error en la orden Polygon.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error setting pen style.</source>
        <translation>Error al fijar el estilo del trazo.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error setting pen mode.</source>
        <translation>Error al fijar el modo del trazo.</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>page-number group on page %1: %2</source>
        <translation>número de página de la página %1: %2</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>the page ends before the page-number text</source>
        <translation>la página termina antes del texto del número de página</translation>
    </message>
    <message>
        <source>the page total cannot be written later</source>
        <translation>el total de páginas no se puede escribir después</translation>
    </message>
    <message>
        <location line="+144"/>
        <source>no page-number text where one was recorded</source>
        <translation>falta el texto del número de página donde se registró uno</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the page-number text cannot be formatted</source>
        <translation>no se puede dar formato al texto del número de página</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>a recorded unit is not one of inches, millimetres, pixels</source>
        <translation>una unidad registrada no es pulgadas, milímetros ni píxeles</translation>
    </message>
    <message>
        <location filename="../src/print/print_jobs.cpp" line="+21"/>
        <source>The print job on &quot;%1&quot; could not be started</source>
        <translation>No se pudo iniciar el trabajo de impresión en «%1»</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The print job on &quot;%1&quot; could not be started: %2</source>
        <translation>No se pudo iniciar el trabajo de impresión en «%1»: %2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The print job on &quot;%1&quot; could not be finished</source>
        <translation>No se pudo terminar el trabajo de impresión en «%1»</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The print job on &quot;%1&quot; could not be finished: %2</source>
        <translation>No se pudo terminar el trabajo de impresión en «%1»: %2</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>PdfLanguage: &quot;%1&quot; is not a language tag such as es-ES</source>
        <translation>PdfLanguage: &quot;%1&quot; no es una etiqueta de idioma como es-ES</translation>
    </message>
    <message>
        <location filename="../src/print/run.cpp" line="+19"/>
        <source>Print Preview</source>
        <translation>Vista preliminar</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>close preview</source>
        <translation>cerrar la vista preliminar</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Print</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>print document</source>
        <translation>imprimir el documento</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>ZOOM</source>
        <translation>ZOOM</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>first page</source>
        <translation>primera página</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>previous page</source>
        <translation>página anterior</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>next page</source>
        <translation>página siguiente</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>last page</source>
        <translation>última página</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Printing Report.......</source>
        <translation>Imprimiendo informe.......</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Preparing Report.......</source>
        <translation>Preparando informe.......</translation>
    </message>
    <message>
        <location line="+181"/>
        <source>Error in completing last page.</source>
        <translation>Error al completar la última página.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Error preparing final report.</source>
        <translation>Error al preparar el informe final.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Error showing/printing final report.</source>
        <translation>Error al mostrar o imprimir el informe final.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Error cleaning up report pages.</source>
        <translation>Error al liberar las páginas del informe.</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>Abort printing?</source>
        <translation>¿Interrumpir la impresión?</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>The report was not shown: there is no preview window (link the preview library, and run on a desktop).</source>
        <translation>El informe no se mostró: no hay ventana de vista previa (enlace la biblioteca de vista previa y ejecute en un escritorio).</translation>
    </message>
    <message>
        <location filename="../src/print/headers.cpp" line="+229"/>
        <source>Error in page number formatting.</source>
        <translation>Error en el formato del número de página.</translation>
    </message>
    <message>
        <location filename="../src/print/table.cpp" line="+50"/>
        <source>The table was ended already; nothing more can be added to it.</source>
        <translation>La tabla ya se terminó; no se le puede añadir nada más.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The table cannot be written: no print run is open (call Start first).</source>
        <translation>No se puede escribir la tabla: no hay ninguna impresión abierta (llame antes a Start).</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The table cannot be written: the print run it was begun in has ended.</source>
        <translation>No se puede escribir la tabla: la impresión en la que se comenzó ha terminado.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>A column cannot be added to a table whose rows have begun.</source>
        <translation>No se puede añadir una columna a una tabla cuyas filas ya han comenzado.</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+18"/>
        <source>A table column&apos;s width must be a positive number; %1 was given.</source>
        <translation>El ancho de una columna de la tabla debe ser un número positivo; se indicó %1.</translation>
    </message>
    <message>
        <location line="-12"/>
        <source>A table column&apos;s alignment must be 0 (left), 1 (centre) or 2 (right); %1 was given.</source>
        <translation>La alineación de una columna de la tabla debe ser 0 (izquierda), 1 (centro) o 2 (derecha); se indicó %1.</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>A table&apos;s left edge cannot move once its rows have begun.</source>
        <translation>El borde izquierdo de una tabla no puede moverse una vez comenzadas sus filas.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>A table&apos;s left edge must be a position on the sheet; %1 was given.</source>
        <translation>El borde izquierdo de una tabla debe ser una posición en la hoja; se indicó %1.</translation>
    </message>
    <message>
        <location line="+282"/>
        <location line="+52"/>
        <source>A table needs at least one column before its rows (AddColumn).</source>
        <translation>Una tabla necesita al menos una columna antes de sus filas (AddColumn).</translation>
    </message>
    <message>
        <location line="-47"/>
        <source>A table row has %1 cells; the table has %2 columns.</source>
        <translation>Una fila de la tabla tiene %1 celdas; la tabla tiene %2 columnas.</translation>
    </message>
    <message>
        <location line="+34"/>
        <location line="+27"/>
        <source>A table row could not be written.</source>
        <translation>No se pudo escribir una fila de la tabla.</translation>
    </message>
    <message>
        <location filename="../src/print/print_object.cpp" line="+503"/>
        <source>AddLink: &quot;%1&quot; is not an address a link may lead to; only http and https addresses with a host and mailto addresses are taken.</source>
        <translation>AddLink: &quot;%1&quot; no es una dirección a la que pueda llevar un enlace; solo se aceptan direcciones http y https con un servidor y direcciones mailto.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>AddLink: the area needs a position and a width and height above 0.</source>
        <translation>AddLink: el área necesita una posición y un ancho y un alto mayores que 0.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>AddBookmark: a bookmark needs a title.</source>
        <translation>AddBookmark: un marcador necesita un título.</translation>
    </message>
</context>
<context>
    <name>vantrel::TOutputFile</name>
    <message>
        <location filename="../src/platform/output_file.cpp" line="+516"/>
        <source>%1 is a symlink another user placed in a shared folder</source>
        <translation>%1 es un enlace simbólico que otro usuario puso en una carpeta compartida</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>cannot write %1: %2</source>
        <translation>no se puede escribir %1: %2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>it is a folder</source>
        <translation>es una carpeta</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>no free temporary file name beside it</source>
        <translation>no queda ningún nombre de archivo temporal libre a su lado</translation>
    </message>
    <message>
        <location line="+18"/>
        <location line="+29"/>
        <source>the file is not open</source>
        <translation>el archivo no está abierto</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+64"/>
        <source>its temporary file %1 was removed or replaced</source>
        <translation>su archivo temporal %1 se borró o se sustituyó</translation>
    </message>
</context>
<context>
    <name>vantrel::TPreviewForm</name>
    <message>
        <location filename="../src/preview/preview_widget.cpp" line="+390"/>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>close preview</source>
        <translation>cerrar la vista preliminar</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Print</source>
        <translation>&amp;Imprimir</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>print report</source>
        <translation>imprimir el informe</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>ZOOM</source>
        <translation>ZOOM</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Fit width</source>
        <translation>Ajustar al ancho</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Whole page</source>
        <translation>Página completa</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>first page</source>
        <translation>primera página</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>previous page</source>
        <translation>página anterior</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>next page</source>
        <translation>página siguiente</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+1"/>
        <source>last page</source>
        <translation>última página</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+372"/>
        <location line="+52"/>
        <source>&amp;Save PDF</source>
        <translation>&amp;Guardar PDF</translation>
    </message>
    <message>
        <location line="-423"/>
        <source>save the report as a PDF file</source>
        <translation>guardar el informe como archivo PDF</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+373"/>
        <location line="+55"/>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <location line="-426"/>
        <source>show or hide the page miniatures</source>
        <translation>mostrar u ocultar las miniaturas de las páginas</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Closes the preview (Esc)</source>
        <translation>Cierra la vista preliminar (Esc)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Prints the report (Ctrl+P)</source>
        <translation>Imprime el informe (Ctrl+P)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The zoom list&apos;s label</source>
        <translation>La etiqueta de la lista de zoom</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The scale the page is shown at (+ and - step through it)</source>
        <translation>La escala a la que se muestra la página (+ y - la cambian paso a paso)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>First page</source>
        <translation>Primera página</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows the first page (Home)</source>
        <translation>Muestra la primera página (Inicio)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Previous page</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows the previous page (Page Down)</source>
        <translation>Muestra la página anterior (Av Pág)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Page number</source>
        <translation>Número de página</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The page shown: type a page number and press Enter to show it</source>
        <translation>La página mostrada: escriba un número de página y pulse Intro para verla</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Next page</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows the next page (Page Up)</source>
        <translation>Muestra la página siguiente (Re Pág)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last page</source>
        <translation>Última página</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Shows the last page (End)</source>
        <translation>Muestra la última página (Fin)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Saves the report as a PDF file (Ctrl+S)</source>
        <translation>Guarda el informe como archivo PDF (Ctrl+S)</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+18"/>
        <source>Page miniatures</source>
        <translation>Miniaturas de las páginas</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>Shows or hides a miniature of every page beside the page</source>
        <translation>Muestra u oculta una miniatura de cada página junto a la página</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>A miniature of every page: click one to show its page</source>
        <translation>Una miniatura de cada página: pulse una para ver su página</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Bookmarks</source>
        <translation>Marcadores</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The report&apos;s bookmarks: click one to show its page</source>
        <translation>Los marcadores del informe: haga clic en uno para mostrar su página</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>There is not enough memory for the page image.</source>
        <translation>No hay memoria suficiente para la imagen de la página.</translation>
    </message>
    <message>
        <location line="+213"/>
        <source>of %1</source>
        <translation>de %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Page count: %1</source>
        <translation>Número de páginas: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+7"/>
        <source>The number of pages of the report</source>
        <translation>El número de páginas del informe</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Page count</source>
        <translation>Número de páginas</translation>
    </message>
    <message>
        <location line="+122"/>
        <source>The page could not be shown at this zoom.</source>
        <translation>No se pudo mostrar la página con este zoom.</translation>
    </message>
    <message>
        <location line="+73"/>
        <source>There is not enough memory to show the page at this zoom.</source>
        <translation>No hay memoria suficiente para mostrar la página con este zoom.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The zoom step is out of range.</source>
        <translation>El paso de zoom está fuera de rango.</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>There are no recorded pages.</source>
        <translation>No hay páginas registradas.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Page %1 was not recorded.</source>
        <translation>La página %1 no se registró.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>There was an error displaying the page.</source>
        <translation>Se produjo un error al mostrar la página.</translation>
    </message>
    <message>
        <location line="+57"/>
        <location line="+2"/>
        <source>Error in page number.</source>
        <translation>Error en el número de página.</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>Page %1 of %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The page shown at %1: Page Up shows the next page, Page Down the previous one, + and - zoom, the arrow keys scroll</source>
        <translation>La página mostrada al %1: Re Pág muestra la página siguiente, Av Pág la anterior, + y - cambian el zoom, las flechas desplazan</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No report shown</source>
        <translation>Ningún informe mostrado</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The page of a report appears here once the report is complete</source>
        <translation>La página de un informe aparece aquí cuando el informe está completo</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The file &quot;%1&quot; already exists. Replace it?</source>
        <translation>El archivo &quot;%1&quot; ya existe. ¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>The report could not be printed.</source>
        <translation>No se pudo imprimir el informe.</translation>
    </message>
    <message>
        <location line="+19"/>
        <location line="+383"/>
        <source>The report was saved in the file &quot;%1&quot;.</source>
        <translation>El informe se guardó en el archivo &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="-376"/>
        <source>The print was stopped; the file &quot;%1&quot; was left as it was.</source>
        <translation>Se detuvo la impresión; el archivo &quot;%1&quot; quedó como estaba.</translation>
    </message>
    <message>
        <location line="+258"/>
        <source>Stop saving the PDF file?</source>
        <translation>¿Detener el guardado del archivo PDF?</translation>
    </message>
    <message>
        <location line="-1034"/>
        <location line="+1051"/>
        <source>Save PDF</source>
        <translation>Guardar PDF</translation>
    </message>
    <message>
        <location line="-1154"/>
        <source>Print preview</source>
        <translation>Vista preliminar</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The report&apos;s pages, one at a time, with a toolbar above them</source>
        <translation>Las páginas del informe, una a una, con una barra de herramientas encima</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Toolbar</source>
        <translation>Barra de herramientas</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Printing, saving, zoom and the page buttons</source>
        <translation>Imprimir, guardar, zoom y los botones de página</translation>
    </message>
    <message>
        <location line="+1144"/>
        <source>PDF files (*.pdf)</source>
        <translation>Archivos PDF (*.pdf)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The PDF file &quot;%1&quot; could not be written: %2</source>
        <translation>No se pudo escribir el archivo PDF &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Saving PDF.......</source>
        <translation>Guardando PDF.......</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>the report could not be replayed</source>
        <translation>el informe no se pudo reproducir</translation>
    </message>
    <message>
        <location filename="../src/preview/preview_window.cpp" line="+39"/>
        <source>The report&apos;s pages before they are printed</source>
        <translation>Las páginas del informe antes de imprimirlas</translation>
    </message>
    <message>
        <location filename="../src/preview/preview_widget.cpp" line="-842"/>
        <location filename="../src/preview/thumbnails.cpp" line="+36"/>
        <source>Page %1</source>
        <translation>Página %1</translation>
    </message>
</context>
<context>
    <name>vantrel::TPrintBarForm</name>
    <message>
        <location filename="../src/preview/progress_window.cpp" line="+88"/>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>vantrel::TQtGraphic</name>
    <message>
        <location filename="../src/platform/qt/qt_graphic.cpp" line="+62"/>
        <location line="+10"/>
        <source>The bitmap is truncated: its headers are incomplete.</source>
        <translation>El mapa de bits está truncado: sus cabeceras están incompletas.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The bitmap is truncated: %1 of %2 bytes present.</source>
        <translation>El mapa de bits está truncado: hay %1 de %2 bytes.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>The picture is too large: an image of %1 x %2 pixels; pictures of up to %3 megapixels are read.</source>
        <translation>La imagen es demasiado grande: una imagen de %1 x %2 píxeles; se leen imágenes de hasta %3 megapíxeles.</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>The picture cannot be read: its first image is missing.</source>
        <translation>No se puede leer la imagen: falta su primera imagen.</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>The picture is empty.</source>
        <translation>La imagen está vacía.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The picture&apos;s format is not recognised.</source>
        <translation>No se reconoce el formato de la imagen.</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>The picture cannot be read: %1.</source>
        <translation>No se puede leer la imagen: %1.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Cannot open the picture file &quot;%1&quot;: %2.</source>
        <translation>No se puede abrir el archivo de imagen «%1»: %2.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The picture file &quot;%1&quot; is too large.</source>
        <translation>El archivo de imagen «%1» es demasiado grande.</translation>
    </message>
</context>
<context>
    <name>vantrel::TQtPlatform</name>
    <message>
        <location filename="../src/platform/qt/qt_platform.cpp" line="+94"/>
        <source>%1 No</source>
        <translation>%1 No</translation>
    </message>
</context>
<context>
    <name>vantrel::TQtPrinter</name>
    <message>
        <location filename="../src/platform/qt/qt_printer.cpp" line="+105"/>
        <source>the job was refused</source>
        <translation>el trabajo fue rechazado</translation>
    </message>
    <message>
        <location line="+103"/>
        <source>A print job is already running.</source>
        <translation>Ya hay un trabajo de impresión en curso.</translation>
    </message>
    <message>
        <location line="+16"/>
        <location line="+22"/>
        <source>Cannot write the PDF file &quot;%1&quot; (%2).</source>
        <translation>No se puede escribir el archivo PDF «%1» (%2).</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Cannot write the PDF file &quot;%1&quot;.</source>
        <translation>No se puede escribir el archivo PDF «%1».</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cannot start a print job on &quot;%1&quot;.</source>
        <translation>No se puede iniciar un trabajo de impresión en «%1».</translation>
    </message>
    <message>
        <location line="+28"/>
        <location line="+32"/>
        <source>The PDF file &quot;%1&quot; could not be written (%2).</source>
        <translation>No se pudo escribir el archivo PDF «%1» (%2).</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>The printing system did not take the job (%1).</source>
        <translation>El sistema de impresión no aceptó el trabajo (%1).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The print job could not be finished.</source>
        <translation>No se pudo terminar el trabajo de impresión.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The PDF file &quot;%1&quot; could not be written.</source>
        <translation>No se pudo escribir el archivo PDF «%1».</translation>
    </message>
    <message>
        <location filename="../src/platform/qt/pdf_document.cpp" line="+393"/>
        <source>write error</source>
        <translation>error de escritura</translation>
    </message>
</context>
</TS>
