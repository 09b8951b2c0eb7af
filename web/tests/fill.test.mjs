// The fill's tests (tests/core/align/alignment_test.cpp) built for WebAssembly by scripts/web.sh
// and run here by node, the engine the page's worker runs in: the SIMD128 path gives the same
// moves and distances as the plain loop on every random pair, tie rule and preset.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const fillTest = join(process.env.VARNIK_WEB_BUILD_DIR || join(root, 'build-web'), 'web', 'varnik-fill-test.js');

test('the WebAssembly fill agrees with the plain loop', () => {
    const run = spawnSync(process.execPath, [fillTest], {encoding: 'utf8', env: {...process.env, LC_ALL: 'C'}});
    assert.equal(run.status, 0, run.stdout + run.stderr);
    assert.match(run.stdout, /TheWebAssemblyBuildTakesItsSimd128Path/);
    assert.match(run.stdout, /\[  PASSED  \]/);
});
