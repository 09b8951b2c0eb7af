/*
 * Packs the alignments of a run into one JSON script element and holds the page script that
 * unpacks them. Each aligned column becomes one letter for its kind and no, one or two digits for
 * its codes are left to guesswork, since the letter alone tells how many digits to read. The C++
 * writer and the JavaScript reader therefore depend on each other: a change to the letters, the
 * order of the digits or the JSON keys has to be made in both.
 */
#include "report/AlignmentData.h"

#include "core/align/AlignFill.h"
#include "core/align/Alignment.h"

#include <nlohmann/json.hpp>

namespace varnik::report {
namespace {

// Where the data hands what it made so far on to the page's writer.
constexpr std::size_t DataPieceBytes = 1 << 20;

// dump adds the quotes and the escapes. It throws on text that is not valid UTF-8, so the
// abbreviations must be valid before they come here.
std::string JsonText(const std::string& text) {
    return nlohmann::json(text).dump();
}

} // namespace

// The move is tested before the codes, so First and Second are compared only when the column is
// neither a deletion nor an insertion.
char ColumnLetter(const TAlignedColumn& column) {
    if (column.Move == MoveDeletion)
        return 'd';
    if (column.Move == MoveInsertion)
        return 'i';
    return column.First == column.Second ? 'm' : 's';
}

// For a match of code 2, a substitution of 0 by 1, a deletion of 3 and an insertion of 11, Moves
// is "msdi" and Codes is "2013B". Codes has no separators, so one digit too many or too few would
// shift every later code of the segment.
TCompactAlignment CompactAlignment(std::span<const TAlignedColumn> columns) {
    TCompactAlignment compact;
    compact.Moves.reserve(columns.size());
    for (const TAlignedColumn& column : columns) {
        const char move = ColumnLetter(column);
        compact.Moves += move;
        // at throws std::out_of_range for an index beyond the 64 digits instead of reading past
        // them.
        if (move != 'i')
            compact.Codes += CodeDigits.at(column.First);
        // A match writes no second digit, since it would repeat the first; the page script copies
        // it back.
        if (move == 's' || move == 'i')
            compact.Codes += CodeDigits.at(column.Second);
    }
    return compact;
}

void WriteAlignmentData(const TRunResult& run, const std::vector<std::string>& abbreviations,
                        int width, const std::function<void(std::string_view)>& write) {
    // The abbreviations are HTML already, so the data holds no "<" that could end the element.
    std::string data = "<script type=\"application/json\" id=\"alignment-data\">{\"codes\":[";
    for (std::size_t code = 0; code < abbreviations.size(); ++code) {
        if (code > 0)
            data += ',';
        data += JsonText(abbreviations[code]);
    }
    // The digits travel with the data, so the script looks codes up in the same alphabet they were
    // written in. width has to be above 0, because the script steps through a segment's columns by
    // it.
    data += "],\"width\":" + std::to_string(width) +
            ",\"alphabet\":" + JsonText(std::string(CodeDigits)) + ",\"segments\":[";
    // run.Columns holds the segments' columns back to back, so the running sum of the counts is
    // where the next segment starts.
    std::size_t offset = 0;
    for (std::size_t s = 0; s < run.Segments.size(); ++s) {
        const std::size_t count = static_cast<std::size_t>(run.Segments[s].ColumnCount());
        // A count that reaches past the stored columns ends the list before the span is made, and
        // the JSON is still closed properly below.
        if (offset + count > run.Columns.size())
            break;
        const TCompactAlignment compact = CompactAlignment({run.Columns.data() + offset, count});
        offset += count;
        // Moves and code digits need no JSON escaping.
        data += s > 0 ? ",[\"" : "\n[\"";
        data += compact.Moves;
        data += "\",\"";
        data += compact.Codes;
        data += "\"]";
        // The size is tested after a whole segment, so a piece can be larger than the limit but
        // does not split a segment. data is cleared right after the call, so write must use or
        // copy the view before it returns.
        if (data.size() >= DataPieceBytes) {
            write(data);
            data.clear();
        }
    }
    data += "]}</script>\n";
    // The closing piece is written whatever its size, so write is called at least once, also for a
    // run without segments.
    write(data);
}

// No "</" in the script but its end tag: an HTML parser ends the element there.
const std::string_view AlignmentScript = R"(<script>
(function () {
  document.documentElement.classList.add('drawing');
  var data = null;
  var rowMarks = ['1 ', '  ', '2 '];
  // A segment's columns: its move and observer 1's and 2's code indexes (-1: none).
  function columnsOf(index) {
    if (!data) data = JSON.parse(document.getElementById('alignment-data').textContent);
    var segment = data.segments[index], moves = segment[0], codes = segment[1], at = 0;
    function code() { return data.alphabet.indexOf(codes.charAt(at++)); }
    var columns = [];
    for (var c = 0; c < moves.length; ++c) {
      var move = moves.charAt(c), first = -1, second = -1;
      if (move !== 'i') first = code();
      if (move === 's' || move === 'i') second = code();
      if (move === 'm') second = first;
      columns.push([move, first, second]);
    }
    return columns;
  }
  // One of a chunk's three lines: runs of columns of one kind in one span.
  function line(chunk, row) {
    var html = '';
    for (var start = 0, stop; start < chunk.length; start = stop) {
      var kind = chunk[start][0], text = '';
      for (stop = start; stop < chunk.length && chunk[stop][0] === kind; ++stop) {
        if (row === 1) text += kind === 'm' ? '|' : kind === 's' ? ':' : ' ';
        else if ((row === 0 && kind === 'i') || (row === 2 && kind === 'd')) text += '-';
        else text += data.codes[chunk[stop][row === 0 ? 1 : 2]];
      }
      html += '<span class="' + kind + '">' + text + '<\/span>';
    }
    return html;
  }
  function alignment(index) {
    var columns = columnsOf(index), html = '';
    for (var start = 0; start < columns.length; start += data.width) {
      if (start > 0) html += '\n';
      var chunk = columns.slice(start, start + data.width);
      for (var row = 0; row < 3; ++row)
        html += '<span class="row">' + rowMarks[row] + '<\/span>' + line(chunk, row) + '\n';
    }
    var pre = document.createElement('pre');
    pre.className = 'alignment';
    pre.innerHTML = html;
    return pre;
  }
  document.addEventListener('click', function (event) {
    var button = event.target.closest ? event.target.closest('button[data-segment]') : null;
    if (!button) return;
    var row = button.closest('tr');
    if (button.getAttribute('aria-expanded') === 'true') {
      row.nextElementSibling.remove();
      button.setAttribute('aria-expanded', 'false');
      button.textContent = 'Show';
      return;
    }
    var shown = document.createElement('tr'), cell = document.createElement('td');
    shown.className = 'shown';
    cell.colSpan = row.cells.length;
    cell.className = 'left';
    cell.appendChild(alignment(Number(button.getAttribute('data-segment'))));
    shown.appendChild(cell);
    row.after(shown);
    button.setAttribute('aria-expanded', 'true');
    button.textContent = 'Hide';
  });
})();
</script>
)";

} // namespace varnik::report
