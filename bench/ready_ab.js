// Two builds of ready_load side by side on the same frame: each load set
// in a fresh process, the two in turn so that both see the same machine.
// Prints the median of each figure (later loads: the median of each run's
// medians) for each build.
//
//   node bench/ready_ab.js BEFORE/ready_load AFTER/ready_load [ROUNDS]
//
// The frame is /tmp/ready_frame.json (`ready_load --dump`, or
// ready_compare.js writes it).
'use strict';

const { execFileSync } = require('child_process');

const [before, after, roundsArg] = process.argv.slice(2);
if (!before || !after) {
    process.stderr.write('usage: node ready_ab.js BEFORE/ready_load AFTER/ready_load [ROUNDS]\n');
    process.exit(2);
}
const rounds = Math.max(1, parseInt(roundsArg || '7', 10));
const frame = '/tmp/ready_frame.json';
const run = (loader) => JSON.parse(execFileSync(loader, [frame, '5'], { encoding: 'utf8' }));
const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = sorted.length >> 1;
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

const results = { before: [], after: [] };
for (let round = 0; round < rounds; ++round) {
    results.before.push(run(before));
    results.after.push(run(after));
}
for (const [name, runs] of Object.entries(results)) {
    const of = (pick) => median(runs.map(pick));
    console.log(name, JSON.stringify({
        first_ms: of((r) => r.first_ms),
        later_ms: of((r) => median(r.later_ms)),
        held_mb: of((r) => r.held_mb),
        peak_mb: of((r) => r.peak_mb),
        heap_mb: of((r) => r.heap_mb),
        stage_ms: [0, 1, 2].map((i) => of((r) => r.stage_ms[i])),
        stage_heap_mb: [0, 1, 2].map((i) => of((r) => r.stage_heap_mb[i])),
    }));
}
