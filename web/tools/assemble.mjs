// Puts the built engine and the zip library into the page's folder as classic scripts: the
// engine with the worker's code as one text, from which the page makes its worker (a page
// opened from the file system may not start a worker from a file).
import {readFileSync, writeFileSync} from 'node:fs';
import {join, dirname} from 'node:path';
import {fileURLToPath} from 'node:url';

const [engine, zipLibrary, page] = process.argv.slice(2);
const worker = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '..', 'src', 'worker.js'), 'utf8');
const source = readFileSync(engine, 'utf8') + '\n' + worker;
writeFileSync(join(page, 'engine.js'),
              '// Built by scripts/web.sh: the engine and the worker, as the text of the worker.\n' +
                  'var VarnikWorkerSource = ' + JSON.stringify(source) + ';\n');
writeFileSync(join(page, 'fflate.js'), readFileSync(zipLibrary));
